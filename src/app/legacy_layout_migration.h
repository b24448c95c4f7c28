#pragma once

#include <QString>

class SaveFolderFiles;

// Moves the data of the older layout (folders directly in the documents folder) into the save folder:
// "kessal_characters" → characters, "kessal_ai_models" → models, "scenes" → scenes, "kessal/data" → data, and
// the swarm store's file. A "scenes" folder moves only when it holds a packaged scene file where the scene copy
// puts it; any other folder of that name is the user's own and stays untouched. An entry whose name the new folder
// already holds stays where it is. Every move is logged; a source is deleted only after its copy is complete, and links
// inside a copied folder are copied as links.
class LegacyLayoutMigration {
public:
    // Without a documents folder only the four subfolders are made.
    LegacyLayoutMigration(SaveFolderFiles& files, QString root, QString documents);

    // False when a step failed; the steps after it wait for the next start. Never throws.
    bool run();

private:
    enum class CopyOutcome { Complete, Incomplete, Failed };

    bool holdsPackagedScenes(const QString& folder) const;
    bool migrateDir(const QString& source, const QString& target);
    bool migrateEntry(const QString& source, const QString& target);
    CopyOutcome copyTree(const QString& source, const QString& target);
    void migrateFile(const QString& source, const QString& target);

    SaveFolderFiles& m_files;
    QString m_root;
    QString m_documents;
};
