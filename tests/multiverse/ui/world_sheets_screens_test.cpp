// The world's settings sheet, audio panel and developer tools at a wide and a narrow window: nothing reaches past
// the window's right edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QStyle>

#include "multiverse/ui/dev_tools_sheet.h"
#include "multiverse/ui/multiverse_audio_panel.h"
#include "multiverse/ui/multiverse_settings_sheet.h"
#include "support/widget_shot.h"
#include "widgets/app_theme.h"
#include "world_sheets_window.h"

namespace {

// Every visible widget of the window that reaches past its right edge, by class name.
QStringList worldSheetsOverflowing(QWidget& window) {
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        const QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (box.right() > window.width() + 1 && widget->parentWidget() != nullptr &&
            widget->parentWidget()->objectName() != "qt_scrollarea_viewport") {
            found << QString::fromLatin1(widget->metaObject()->className());
        }
    }
    return found;
}

// The screens in the application's own look, which the rest of the process does not keep.
class WorldSheetsScreensTest : public WorldSheetsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WorldSheetsTest::SetUp();
        m_styleSheet = qApp->styleSheet();
        m_palette = QApplication::palette();
        m_styleName = QApplication::style()->name();
        AppTheme::apply(*qApp);
    }
    void TearDown() override {
        WorldSheetsTest::TearDown();
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(m_styleName);
    }

private:
    QString m_styleSheet;
    QPalette m_palette;
    QString m_styleName;
};

TEST_P(WorldSheetsScreensTest, EverySheetAndPanelFitsTheWindow) {
    const int width = GetParam();
    host.resize(width, 900);
    const QString size = QString::number(width);
    const auto look = [&](const QString& name) {
        settle();
        EXPECT_EQ(worldSheetsOverflowing(host), QStringList()) << name.toStdString();
        saveWidgetShot(host, "world_" + name + "_" + size);
    };

    showMultiverseSettingsSheet(home, MultiverseDevToolsActions{[] { return QtFuture::makeReadyFuture(); }}, engine);
    look("settings_sheet");
    navigator->pop();
    showMultiverseSettingsSheet(home, std::nullopt, engine);
    look("settings_sheet_no_tools");
    navigator->pop();

    showDevToolsSheet(home, MultiverseDevToolsActions{});
    look("dev_tools_sheet");
    navigator->pop();

    audio.setMasterVolume(0);
    showMultiverseAudioPanel(home, audio);
    look("audio_panel_silent");
    audio.resetToDefaults();
    audio.setChannelEnabled(AudioChannel::creator, false);
    look("audio_panel");
    navigator->pop();
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, WorldSheetsScreensTest, ::testing::Values(1280, 440));

}  // namespace
