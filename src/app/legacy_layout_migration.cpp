/*
 * Brings older folders into the save folder entry by entry, trying a rename first and falling back
 * to copy and delete. run() makes the target folders, then sends each legacy folder through
 * migrateDir() and migrateEntry(), which uses copyTree() for a folder that cannot be renamed. A
 * target that exists counts as already migrated, which lets a later run pick up where a failed one
 * stopped. For that to hold, a failed copy must not leave a partial target behind, so the failure
 * branches remove it.
 */
#include "app/legacy_layout_migration.h"

#include <algorithm>

#include <QDebug>

#include "app/save_folder_files.h"
#include "app/scene_assets.h"

namespace {

using Kind = SaveFolderFiles::Kind;

// The targets of kLegacyFolders are these same folders, so each move finds its parent folder in
// place.
constexpr const char* kSubfolders[] = {"characters", "models", "scenes", "data"};

struct LegacyFolder {
    const char* legacy;
    const char* target;
    // The generic name may be the user's own folder: it moves only when it holds the packaged scenes.
    bool onlyWithPackagedScenes = false;
};
constexpr LegacyFolder kLegacyFolders[] = {
    {"/kessal_characters", "/characters"},
    {"/kessal_ai_models", "/models"},
    {"/scenes", "/scenes", true},
    {"/kessal/data", "/data"},
};
constexpr const char* kLegacySwarmStore = "/swarm_store.json";

// The last non-empty segment of a path.
QString entryName(const QString& path) {
    // Takes a bare name as well as a path: "a/b/" gives "b", while "/" gives an empty name, which
    // the callers skip.
    const QStringList segments = path.split('/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

}  // namespace

LegacyLayoutMigration::LegacyLayoutMigration(SaveFolderFiles& files, QString root, QString documents)
    : m_files(files), m_root(std::move(root)), m_documents(std::move(documents)) {}

bool LegacyLayoutMigration::run() {
    // Comes before any move, since neither a rename nor a file copy can be relied on to create the
    // folder it puts an entry into.
    for (const char* subfolder : kSubfolders) {
        const QString folder = m_root + "/" + subfolder;
        if (!m_files.makePath(folder)) {
            qWarning().noquote() << "ZozizadivoStorage: could not create" << folder;
            return false;
        }
    }
    if (m_documents.isEmpty()) {
        return true;
    }
    for (const LegacyFolder& folder : kLegacyFolders) {
        const QString source = m_documents + folder.legacy;
        // The isDir() test lets an absent folder through to migrateDir(), which treats it as
        // nothing to do; without it the log would claim that a missing folder was left in place.
        if (folder.onlyWithPackagedScenes && m_files.isDir(source) && !holdsPackagedScenes(source)) {
            qInfo().noquote() << "ZozizadivoStorage: left" << source << "in place (it holds no packaged scenes)";
            continue;
        }
        if (!migrateDir(source, m_root + folder.target)) {
            return false;
        }
    }
    // Has no say in the result: a failure here is logged and run() still returns true.
    migrateFile(m_documents + kLegacySwarmStore, m_root + kLegacySwarmStore);
    return true;
}

// One packaged file is enough, so a scene folder from which the user deleted some of the scenes
// still counts.
bool LegacyLayoutMigration::holdsPackagedScenes(const QString& folder) const {
    const auto& keys = SceneAssets::packagedFiles();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const char* key) { return m_files.isFile(folder + "/" + SceneAssets::savedPath(key)); });
}

bool LegacyLayoutMigration::migrateDir(const QString& source, const QString& target) {
    if (!m_files.isDir(source)) {
        return true;
    }
    const std::optional<QStringList> entries = m_files.list(source);
    if (!entries) {
        qWarning().noquote() << "ZozizadivoStorage: could not list" << source;
        return false;
    }
    // Stops at the first failure. Entries moved before it stay moved, and the next run lists only
    // what is left.
    for (const QString& listed : *entries) {
        const QString name = entryName(listed);
        if (name.isEmpty()) {
            continue;
        }
        if (!migrateEntry(source + "/" + name, target + "/" + name)) {
            return false;
        }
    }
    // Listed again because entries can stay behind without a failure, for example those whose
    // target exists. Only the folder itself goes: after "/kessal/data" is emptied, its parent
    // "kessal" remains.
    const std::optional<QStringList> left = m_files.list(source);
    if (left && left->isEmpty() && m_files.removeEmptyDir(source)) {
        qInfo().noquote() << "ZozizadivoStorage: removed the emptied legacy folder" << source;
    }
    return true;
}

bool LegacyLayoutMigration::migrateEntry(const QString& source, const QString& target) {
    // Also covers what an earlier run copied but could not delete. Returning true keeps one such
    // entry from blocking the rest at every start.
    if (m_files.kind(target) != Kind::None) {
        qInfo().noquote() << "ZozizadivoStorage: kept" << source << "because" << target << "exists";
        return true;
    }
    // A rename cannot cross file systems, for one; the kind of the source then decides how it is
    // copied.
    if (m_files.rename(source, target)) {
        qInfo().noquote() << "ZozizadivoStorage: moved" << source << "to" << target;
        return true;
    }
    switch (m_files.kind(source)) {
        case Kind::File:
            if (!m_files.copyFile(source, target)) {
                // The target was absent above, so whatever is there now is the partial copy. Left
                // in place, it would make the next run keep the source where it is and take the
                // fragment for the migrated file.
                if (m_files.kind(target) != Kind::None) {
                    m_files.removeFile(target);
                }
                qWarning().noquote() << "ZozizadivoStorage: could not copy" << source << "to" << target;
                return false;
            }
            // Both copies are whole at this point. The next run finds the target and passes over
            // the source.
            if (!m_files.removeFile(source)) {
                qWarning().noquote() << "ZozizadivoStorage: copied" << source << "to" << target
                                     << "but could not delete the original";
                return false;
            }
            qInfo().noquote() << "ZozizadivoStorage: moved" << source << "to" << target << "(copied)";
            return true;
        case Kind::Dir:
            switch (copyTree(source, target)) {
                case CopyOutcome::Failed:
                    // The target did not exist before: remove the partial copy, the original stays whole.
                    m_files.removeTree(target);
                    qWarning().noquote() << "ZozizadivoStorage: could not copy" << source << "to" << target;
                    return false;
                // Not a failure: the target is usable and the original still has the entries the
                // copy lacks, so neither of them is removed.
                case CopyOutcome::Incomplete:
                    qWarning().noquote() << "ZozizadivoStorage: copied" << source << "to" << target
                                         << "but kept the original, which holds entries that cannot be copied";
                    return true;
                case CopyOutcome::Complete:
                    break;
            }
            // Reached only with a complete copy, so a deletion that stops halfway loses nothing.
            if (!m_files.removeTree(source)) {
                qWarning().noquote() << "ZozizadivoStorage: copied" << source << "to" << target
                                     << "but could not delete all of the original";
                return false;
            }
            qInfo().noquote() << "ZozizadivoStorage: moved" << source << "to" << target << "(copied)";
            return true;
        // A top-level link is moved by rename or not at all, unlike links inside a folder, which
        // copyTree() recreates.
        case Kind::Link:
        case Kind::Other:
        case Kind::None:
            qInfo().noquote() << "ZozizadivoStorage: left" << source << "in place (cannot be moved)";
            return true;
    }
    return true;
}

// Failed ends the copy at once and passes up through each level; the top caller then removes the
// whole target. Incomplete is remembered while the copying goes on, and no later success resets
// it: one uncopyable entry three folders deep still keeps the entire original.
LegacyLayoutMigration::CopyOutcome LegacyLayoutMigration::copyTree(const QString& source, const QString& target) {
    if (!m_files.makePath(target)) {
        return CopyOutcome::Failed;
    }
    const std::optional<SaveFolderFiles::Listing> entries = m_files.listing(source);
    if (!entries) {
        return CopyOutcome::Failed;
    }
    // An entry whose name cannot be converted cannot be copied; the original keeps it.
    CopyOutcome outcome = entries->unnamed > 0 ? CopyOutcome::Incomplete : CopyOutcome::Complete;
    for (const QString& listed : entries->names) {
        const QString name = entryName(listed);
        if (name.isEmpty()) {
            continue;
        }
        const QString from = source + "/" + name;
        const QString to = target + "/" + name;
        switch (m_files.kind(from)) {
            case Kind::File:
                if (!m_files.copyFile(from, to)) {
                    return CopyOutcome::Failed;
                }
                break;
            case Kind::Link:
                if (!m_files.copyLink(from, to)) {
                    return CopyOutcome::Failed;
                }
                break;
            case Kind::Dir:
                // Kind::Dir is met only for a real folder, as links have their own case above, so
                // the recursion does not follow a link out of the tree.
                switch (copyTree(from, to)) {
                    case CopyOutcome::Failed:
                        return CopyOutcome::Failed;
                    case CopyOutcome::Incomplete:
                        outcome = CopyOutcome::Incomplete;
                        break;
                    case CopyOutcome::Complete:
                        break;
                }
                break;
            // Covers an entry that vanished after the listing as well as one of a special kind.
            case Kind::Other:
            case Kind::None:
                qWarning().noquote() << "ZozizadivoStorage: cannot copy" << from;
                outcome = CopyOutcome::Incomplete;
                break;
        }
    }
    return outcome;
}

// Copies without trying a rename, and the source is deleted only after the copy succeeded. A
// target that exists wins and the source stays, without a log line.
void LegacyLayoutMigration::migrateFile(const QString& source, const QString& target) {
    if (!m_files.isFile(source) || m_files.kind(target) != Kind::None) {
        return;
    }
    if (!m_files.copyFile(source, target)) {
        // As in migrateEntry(), a partial copy would pass for a finished one at the next run.
        if (m_files.kind(target) != Kind::None) {
            m_files.removeFile(target);
        }
        qWarning().noquote() << "ZozizadivoStorage: could not copy" << source << "to" << target;
        return;
    }
    if (!m_files.removeFile(source)) {
        qWarning().noquote() << "ZozizadivoStorage: copied" << source << "to" << target
                             << "but could not delete the original";
        return;
    }
    qInfo().noquote() << "ZozizadivoStorage: moved" << source << "to" << target;
}
