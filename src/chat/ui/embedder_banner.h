#pragma once

#include <functional>

#include <QWidget>

class AppSpinner;
class QPushButton;

// Asks for the retrieval embedder: a note and a "Download" button, or a spinner while it downloads.
class EmbedderBanner : public QWidget {
    Q_OBJECT

public:
    EmbedderBanner(std::function<void()> download, bool downloading, QWidget* parent = nullptr);

    void setDownloading(bool downloading);
    QPushButton* downloadButton() const { return m_download; }
    AppSpinner* spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_download;
    AppSpinner* m_spinner;
};
