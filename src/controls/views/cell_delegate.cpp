#include "controls/views/cell_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

std::optional<QStyleOptionViewItem> CellDelegate::CentredCheck(const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const bool checkAlone = cell.features.testFlag(QStyleOptionViewItem::HasCheckIndicator) && cell.text.isEmpty() &&
                            !cell.features.testFlag(QStyleOptionViewItem::HasDecoration);
    if (!checkAlone || !(cell.displayAlignment & Qt::AlignHCenter))
        return std::nullopt;
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, cell.widget);
    cell.rect.translate(option.rect.center().x() - check.center().x(), 0);
    return cell;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const std::optional<QStyleOptionViewItem> centred = CentredCheck(option, index);
    if (!centred) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and frame where the cell is, its check box where the moved cell has it.
    QStyleOptionViewItem cell = *centred;
    cell.rect = option.rect;
    cell.features.setFlag(QStyleOptionViewItem::HasCheckIndicator, false);
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    QStyleOptionViewItem check = *centred;
    check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &*centred, cell.widget);
    check.state.setFlag(QStyle::State_HasFocus, false);
    check.state |= check.checkState == Qt::Checked            ? QStyle::State_On
                   : check.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                              : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, cell.widget);
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("cellEditor");
    editor->setPalette(EditorPalette);
    if (index.data(kDigitsOnlyRole).toBool())
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), editor));
    return editor;
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QString text = static_cast<QLineEdit*>(editor)->text();
    if (text != index.data(Qt::EditRole).toString() && model->setData(index, text))
        emit Edited(index.row(), index.column());
}

bool CellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    const QVariant before = index.data(Qt::CheckStateRole);
    // The click must hit the check box where it is drawn.
    const std::optional<QStyleOptionViewItem> centred = CentredCheck(option, index);
    const bool handled = QStyledItemDelegate::editorEvent(event, model, centred.value_or(option), index);
    if (index.data(Qt::CheckStateRole) != before)
        emit Edited(index.row(), index.column());
    return handled;
}
