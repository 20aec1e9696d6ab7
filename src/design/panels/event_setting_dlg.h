#pragma once

#include "controls/views/my_list.h"
#include "design/panels/setting_panel.h"
#include "model/platform/event_key_set.h"

/// Edits a channel's manual keys in place.
class CEventSettingDlg : public SettingPanel {
    Q_OBJECT

public:
    /// The keys must outlive the panel.
    explicit CEventSettingDlg(CEventKeySet& keys);

signals:
    void WM_EVENT_KEYS_CHANGED();

private:
    void FillKeyList();
    void StoreKeyRow(int row);

    CEventKeySet& Keys;
    CMyList* List;
};
