#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// What the world shows while it is not ready: a small spinning progress ring (28 × 28) over one centred status
// line. After a failed boot the ring gives way to a "Retry" button under the error, which stays readable.
class MultiverseLoadingColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpinnerSide = 28;

    explicit MultiverseLoadingColumn(QWidget* parent = nullptr);

    void setStatus(const QString& status);
    QString status() const;
    // The last boot failed: no ring, and a button that asks for another boot.
    void setFailed(bool failed);
    bool failed() const { return m_failed; }
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Spinner;

    Spinner* m_spinner;
    QLabel* m_status;
    QPushButton* m_retry;
    bool m_failed = false;
};
