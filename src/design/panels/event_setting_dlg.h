#pragma once

#include <functional>

#include "controls/views/my_list.h"
#include "design/panels/setting_panel.h"
#include "model/platform/event_key_set.h"

/// Edits a channel's manual keys in place.
class CEventSettingDlg : public SettingPanel {
    Q_OBJECT

public:
    /// The names of the keys of the platform's other channels. A key's name must not read like another key's name
    /// unless it is the very same name: keys of one name count as one behaviour.
    using OtherKeyNames = std::function<QStringList()>;

    /// The keys must outlive the panel.
    explicit CEventSettingDlg(CEventKeySet& keys, OtherKeyNames otherNames = {});

signals:
    void WM_EVENT_KEYS_CHANGED();

private:
    void FillKeyList();
    void StoreKeyRow(int row);

    CEventKeySet& Keys;
    OtherKeyNames OtherNames;
    CMyList* List;
};
