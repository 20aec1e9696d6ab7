#pragma once

#include <functional>

#include <QSplitter>
#include <QTimer>

/// A splitter of two panes that the operator may move, and that keeps the share of its first pane across resizes.
/// Neither pane gets less room than its layout needs, whatever its size policy. Each share that the operator chooses
/// goes to `keep` once the drag is over, so that the next run can start with it.
class KeptSplitter : public QSplitter {
public:
    /// Shares are in thousandths of the splitter.
    static constexpr int kWhole = 1000;

    /// The first pane has `share` until the operator moves it.
    KeptSplitter(Qt::Orientation orientation, int share, std::function<void(int share)> keep);
    /// Hands on a share that is still waiting.
    ~KeptSplitter() override;

    int GetShare() const { return Share; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Makes each pane's least size along the splitter one that the splitter keeps to, in a drag too.
    void HoldLeastSizes();
    void OnMoved();
    void Keep();

    int Share;
    std::function<void(int)> KeepShare;
    /// Waits for the operator to let go, so that a drag is kept once.
    QTimer KeepSoon;
};
