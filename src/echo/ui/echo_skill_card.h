#pragma once

#include <QAbstractButton>

#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_skill_detail_sheet.h"

class QLabel;

// One build skill as a row: a 44 × 44 square with the glyph or the sample species' portrait, the title over a
// second line, and a mark at the right end; the look follows the progress. Only an unlocked card reacts to a tap:
// it opens the skill's detail sheet.
class EchoSkillCard : public QAbstractButton {
    Q_OBJECT

public:
    EchoSkillCard(bool sectionPortraits, EchoPowerPreview onPreview, QWidget* parent = nullptr);

    void setProgress(const EchoSkillProgress& progress);
    const EchoSkillProgress& progress() const { return m_progress; }
    const EchoSkillCardFace& face() const { return m_face; }
    // Whether the square shows the sample species instead of the glyph.
    bool showsPortrait() const { return m_showsPortrait; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail();

    bool m_sectionPortraits;
    EchoPowerPreview m_onPreview;
    EchoSkillProgress m_progress;
    EchoSkillCardFace m_face;
    bool m_showsPortrait = false;
    QWidget* m_square;
    QLabel* m_title;
    QLabel* m_line;
    QLabel* m_mark;
};
