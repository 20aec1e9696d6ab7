#pragma once

#include <optional>

#include <QStyledItemDelegate>

/// True in this role makes a cell's editor take digits only.
constexpr int kDigitsOnlyRole = Qt::UserRole + 100;

/// Edits the cells of the lists and the grid in place, and tells the operator's changes from the program's. A check
/// box alone in a centred cell stands in its middle.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// The colours that this palette sets replace the editor's usual ones.
    void SetEditorPalette(const QPalette& palette) { EditorPalette = palette; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    /// The operator changed the cell's text or check box; the model already holds the change.
    void Edited(int row, int column) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    /// For a cell that shows a check box and nothing else, centred like the texts of its column: the same cell, moved
    /// so that the style puts its check box in the middle. Otherwise nothing.
    std::optional<QStyleOptionViewItem> CentredCheck(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const;

    QPalette EditorPalette;
};
