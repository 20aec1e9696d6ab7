#pragma once

#include "controls/views/grid_ctrl.h"
#include "model/groups.h"
#include "model/platform/platform.h"

/// The grid of animal groups: under a header, one row for each group id, with the group's name, its number of animals
/// and a value for each attribute field. It only shows and reports; the page decides what is stored.
class GroupGrid : public CGridCtrl {
    Q_OBJECT

public:
    GroupGrid();

    /// Gives each field a column. Values stay with the field of their name.
    void SetFields(const std::vector<CAnimalField>& fields);

    /// What the row of that id shows.
    GroupRecord ReadGroup(int id) const;
    void ShowGroup(const GroupRecord& group);
    void ShowName(int id, const QString& name);
    /// An absent count is an empty cell.
    void ShowCount(int id, std::optional<int> count);
    /// The value of the field at that index.
    void ShowValue(int id, int field, const QString& value);
    void LockName(int id);

signals:
    void NameEdited(int id);
    void CountEdited(int id);
    /// `field` indexes the fields that SetFields gave.
    void ValueEdited(int id, int field);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetHeader(int column, const QString& title);
    void ShowValues(int id, const QStringList& values);
    void FitColumns();

    std::vector<CAnimalField> Fields;
};
