#pragma once

#include <QWidget>

struct AITaskRecord;
class QLabel;
class QProgressBar;

// The running LAN download of the model sync page: the large percentage with the bytes or files beside it, an
// 8 px bar (indeterminate until there is progress) and the task's detail on at most two lines.
class EntityShareDownloadPanel : public QWidget {
    Q_OBJECT

public:
    explicit EntityShareDownloadPanel(QWidget* parent = nullptr);

    void setTask(const AITaskRecord& task);

    QString percentText() const;
    QString amountText() const;
    QString detailText() const { return m_detailText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutDetail();

    QLabel* m_percent = nullptr;
    QLabel* m_amount = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_detail = nullptr;
    QString m_detailText;
};
