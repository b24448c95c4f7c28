#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

struct SwarmGroup;
class QPushButton;

// The voter lists as chips: with fewer than two lists nothing at all; else the header "Voter list" (with "New
// list" at its right when there is a create action) over a horizontally scrolling row of one chip per list in
// store order, the selected one bright and bold on a tinted fill with the accent border. A tap on a chip runs the
// select action with that list's id.
class GroupChipRow : public QWidget {
    Q_OBJECT

public:
    using SelectAction = std::function<void(const QString& groupId)>;

    // `onCreate` may be empty (no "New list").
    GroupChipRow(const std::vector<SwarmGroup>& groups, const std::optional<QString>& selectedId, SelectAction onSelect,
                 std::function<void()> onCreate, QWidget* parent = nullptr);

    // In store order; empty with fewer than two lists.
    const std::vector<QPushButton*>& chips() const { return m_chips; }
    // Null without a create action or chips.
    QPushButton* createButton() const { return m_create; }

private:
    std::vector<QPushButton*> m_chips;
    QPushButton* m_create = nullptr;
};
