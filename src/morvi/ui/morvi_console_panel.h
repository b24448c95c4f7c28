#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

class MorviConsoleModel;
class QListView;
class QPushButton;
class QToolButton;

// The panel's console, on a dark strip: a header that opens and closes it (an arrow pointing down while open, up
// while closed, and "console (N)"), a "clear" button at its right end, and while open a list of the lines,
// 110 pixels high, oldest at the top, that follows the newest line.
class MorviConsolePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kListHeight = 110;

    explicit MorviConsolePanel(QWidget* parent = nullptr);

    // The lines, and the datagrams the kernel dropped (counted in the header).
    void setLines(const std::vector<std::string>& lines, std::int64_t droppedDatagrams = 0);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    QToolButton* header() const { return m_header; }
    QPushButton* clearButton() const { return m_clear; }
    QListView* list() const { return m_list; }
    MorviConsoleModel* model() const { return m_model; }

signals:
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHeader();
    void follow();

    bool m_open = true;
    std::int64_t m_dropped = 0;
    QToolButton* m_header;
    QPushButton* m_clear;
    QListView* m_list;
    MorviConsoleModel* m_model;
};
