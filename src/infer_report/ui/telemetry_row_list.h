#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

// One line of a list of the telemetry page: an optional icon, a title, a line below and an optional widget at the
// right (made by the row's trailing maker). Texts are plain text.
struct TelemetryRowSpec {
    std::optional<QPainterPath> icon;
    QRgb iconInk = 0;
    QString title;
    QString subtitle;
    QString trailingText;
    std::function<QWidget*(QWidget* parent)> trailing;
    // What makes two rows the same: by default the texts.
    QStringList key() const { return {title, subtitle, trailingText}; }
};

// A column of rows rebuilt only when their texts changed, so a poll that changes nothing leaves the widgets
// (and a button the user is pressing) alone.
class TelemetryRowList : public QWidget {
    Q_OBJECT

public:
    explicit TelemetryRowList(QWidget* parent = nullptr);

    void setRows(const std::vector<TelemetryRowSpec>& rows);
    int rowCount() const { return static_cast<int>(m_shown.size()); }
    // The title and subtitle of each row, for tests and accessibility.
    QStringList rowTexts() const;

private:
    QVBoxLayout* m_rows;
    std::vector<QStringList> m_shown;
    bool m_built = false;
};
