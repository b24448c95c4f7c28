#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "app/json_store.h"
#include "swarm/swarm_records.h"

// The user's voter lists for swarm polls with the polls run with each, kept in "swarm_store.json" in the save
// folder root (compact JSON {"groups": [...]}). Every change writes the whole file synchronously and atomically,
// then raises the revision; a failed write is logged and told to the user once, and the lists in memory stay. The
// selected list lives in memory only and survives loads. UI thread only.
//
// load(): a missing file changes nothing and raises nothing. A file that cannot be had, read or used (not JSON,
// not an object, a value of the wrong kind anywhere) leaves the lists as they were, is kept aside before the next
// write, and raises the revision. Otherwise the lists are replaced (a value dropped as unsafe keeps the file aside
// before the next write too), the first is selected when none is, and the revision goes up.
class SwarmStore : public JsonStore {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // `now` gives the local time of new lists, of values the file lacks and of new ids; the system clock by default.
    explicit SwarmStore(Clock now = {}, QObject* parent = nullptr);

    // The process-wide store, on the system clock; created on first use.
    static SwarmStore& instance();

    void load();

    // The store's own lists in file order; valid until the next change.
    const std::vector<SwarmGroup>& groups() const { return m_groups; }
    const std::optional<QString>& selectedGroupId() const { return m_selectedGroupId; }
    // Tells selectedGroupIdChanged when the id differs; the id is not checked, nothing is saved.
    void setSelectedGroupId(const std::optional<QString>& id);
    // The selected list, else the first, else none.
    std::optional<SwarmGroup> selectedGroup() const;

    // Appends a new list named `name`, or "Swarm " and the new count padded to two digits (Swarm 01, Swarm 10,
    // Swarm 100) when it is empty; selects it, saves and returns it.
    SwarmGroup createGroup(const QString& name = QString());
    // Appends the voter unless the list holds one with its member key; saves only when it appended. Nothing for an
    // unknown list.
    void addMember(const QString& groupId, const SwarmMember& member);
    // Removes every voter of the list with the member's key; saves (also for an unknown list).
    void removeMember(const QString& groupId, const SwarmMember& member);
    // Puts the result first in the list's results; saves (also for an unknown list).
    void addResult(const QString& groupId, const SwarmResult& result);

    // Rewrites the whole file; a failure is logged and told to the user once, the lists in memory stay.
    void save();

    // "sw_" + the clock's milliseconds since the epoch + "_" + a counter that rises by one for each id of the run.
    QString newId() const;

signals:
    void selectedGroupIdChanged();

private:
    SwarmGroup* findGroup(const QString& id);
    // Writes the file, then raises the revision.
    void saveAndNotify();

    Clock m_now;
    std::vector<SwarmGroup> m_groups;
    std::optional<QString> m_selectedGroupId;
};
