#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// What the world shows while it is not ready: a small spinning progress ring (28 × 28) over one centred status line.
class MultiverseLoadingColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpinnerSide = 28;

    explicit MultiverseLoadingColumn(QWidget* parent = nullptr);

    void setStatus(const QString& status);
    QString status() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Spinner;

    Spinner* m_spinner;
    QLabel* m_status;
};
