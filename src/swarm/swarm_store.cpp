/*
 * Holds the voter lists in memory and mirrors them to one file. Loading decodes into a temporary
 * and replaces the lists only when decoding succeeded, while edits change the vector in place,
 * then write the whole file and raise the revision. The selection is kept as an id instead of a
 * pointer, so it outlives reallocation and reloading of the vector.
 */
#include "swarm/swarm_store.h"

#include <algorithm>
#include <exception>

#include <QDebug>

#include "base/kessal_json.h"

namespace {

// Rises by one for every id of the run, whichever store makes it.
quint64 g_idCounter = 0;

}  // namespace

SwarmStore::SwarmStore(Clock now, QObject* parent)
    : JsonStore(StoreFile::swarm, parent),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {}

SwarmStore& SwarmStore::instance() {
    static SwarmStore store;
    return store;
}

QString SwarmStore::newId() const {
    // The counter keeps ids apart when several are made within one millisecond: the first two ids
    // of a run, both at 1000 ms, are sw_1000_1 and sw_1000_2.
    return QStringLiteral("sw_%1_%2").arg(m_now().toMSecsSinceEpoch()).arg(++g_idCounter);
}

void SwarmStore::load() {
    std::optional<std::vector<SwarmGroup>> loaded;
    const ReadResult result = readDecoded([this, &loaded](const Json& object, bool* damaged) {
        SwarmFileRead read{[this] { return newId(); }, SwarmDateTime{m_now(), 0}, &EmojiCatalog::load()};
        try {
            // A throw here skips the assignment, so `loaded` stays empty and the lists in memory
            // survive. `read.partial` is final only once fromJson has returned, hence the order of
            // these two lines.
            loaded = SwarmStoreData::fromJson(object, read).groups;
            *damaged = read.partial;
        } catch (const std::exception& error) {
            qWarning().noquote() << "SwarmStore:" << error.what();
            *damaged = true;
        }
    });
    if (result == ReadResult::Missing) {
        return;
    }
    if (loaded) {
        m_groups = std::move(*loaded);
        // An earlier selection is kept even when the new lists lack its id; selectedGroup() then
        // falls back to the first list.
        if (!m_selectedGroupId && !m_groups.empty()) {
            setSelectedGroupId(m_groups.front().id);
        }
    }
    raiseRevision();
}

void SwarmStore::setSelectedGroupId(const std::optional<QString>& id) {
    if (id == m_selectedGroupId) {
        return;
    }
    m_selectedGroupId = id;
    emit selectedGroupIdChanged();
}

std::optional<SwarmGroup> SwarmStore::selectedGroup() const {
    if (m_groups.empty()) {
        return std::nullopt;
    }
    const auto selected = std::find_if(m_groups.begin(), m_groups.end(),
                                       [this](const SwarmGroup& group) { return group.id == m_selectedGroupId; });
    return selected != m_groups.end() ? *selected : m_groups.front();
}

SwarmGroup SwarmStore::createGroup(const QString& name) {
    SwarmGroup group;
    group.id = newId();
    group.name =
        name.isEmpty()
            ? QStringLiteral("Swarm %1").arg(static_cast<qulonglong>(m_groups.size() + 1), 2, 10, QLatin1Char('0'))
            : name;
    group.createdAt = SwarmDateTime{m_now(), 0};
    m_groups.push_back(group);
    // Selected only after the append, so a listener of selectedGroupIdChanged already finds the
    // new list in groups().
    setSelectedGroupId(group.id);
    saveAndNotify();
    return group;
}

void SwarmStore::addMember(const QString& groupId, const SwarmMember& member) {
    SwarmGroup* group = findGroup(groupId);
    if (group == nullptr) {
        return;
    }
    const QString key = member.memberKey();
    if (std::any_of(group->members.begin(), group->members.end(),
                    [&key](const SwarmMember& held) { return held.memberKey() == key; })) {
        return;
    }
    // Reached only for a key the list does not hold yet, so a duplicate voter causes neither a
    // write nor a new revision.
    group->members.push_back(member);
    saveAndNotify();
}

void SwarmStore::removeMember(const QString& groupId, const SwarmMember& member) {
    if (SwarmGroup* group = findGroup(groupId)) {
        const QString key = member.memberKey();
        std::erase_if(group->members, [&key](const SwarmMember& held) { return held.memberKey() == key; });
    }
    saveAndNotify();
}

void SwarmStore::addResult(const QString& groupId, const SwarmResult& result) {
    if (SwarmGroup* group = findGroup(groupId)) {
        group->results.insert(group->results.begin(), result);
    }
    saveAndNotify();
}

SwarmGroup* SwarmStore::findGroup(const QString& id) {
    const auto found =
        std::find_if(m_groups.begin(), m_groups.end(), [&id](const SwarmGroup& group) { return group.id == id; });
    // The pointer leads into m_groups and is good only until that vector grows or is replaced, so
    // use it at once and don't store it.
    return found == m_groups.end() ? nullptr : &*found;
}

void SwarmStore::save() {
    writeFileOrLog(SwarmStoreData{m_groups}.toJson());
}

void SwarmStore::saveAndNotify() {
    save();
    raiseRevision();
}

#include "moc_swarm_store.cpp"
