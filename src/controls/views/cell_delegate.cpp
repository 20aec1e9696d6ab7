#include "controls/views/cell_delegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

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
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (index.data(Qt::CheckStateRole) != before)
        emit Edited(index.row(), index.column());
    return handled;
}
