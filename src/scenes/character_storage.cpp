/*
 * Writes each buddy to a JSON file named by its id and later edits the thread id in that file.
 * save makes the id from the microsecond clock and lets a storage error reach the caller. The two
 * thread id methods share editCharacterFile, which reads the object, applies one change and writes
 * the whole object back, reporting a bad file or a failed write itself.
 */
#include "scenes/character_storage.h"

#include <algorithm>
#include <functional>

#include <QDebug>

#include "app/safe_file_name.h"
#include "app/storage_error.h"
#include "app/storage_notices.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace {

bool isCharacterId(const QString& id) {
    // The comparison takes ASCII digits only, while QChar::isDigit would also accept digits of
    // other scripts. It matches the decimal ids that save makes.
    return isSafeFileName(id) &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Far past any character file (a look and a few names).
constexpr qint64 kMaxCharacterFileBytes = 1024 * 1024;

// Rewrites an existing character file's object; a missing file is left alone. A file that cannot be read (a folder,
// not permitted, too large, not a JSON object) is left as it is, and that, as a failed write, is logged and told to
// the user once.
void editCharacterFile(const QString& characterId, const std::function<void(KessalJson&)>& edit) {
    // Checked before the folder is asked for, so a refused id touches no storage at all.
    if (!isCharacterId(characterId)) {
        return;
    }
    // Outside the try block below: an error in getting the folder goes on to the caller.
    const QString path = ZozizadivoStorage::charactersDir() + "/" + characterId + ".json";
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return;
    }
    const SaveFolderFiles::Read read = files.read(path, kMaxCharacterFileBytes);
    // Failed reads become a discarded value too, so the one test below covers unreadable files,
    // broken JSON and JSON that is not an object.
    KessalJson object =
        read.bytes ? kessal_json::parseOrDiscarded(*read.bytes) : KessalJson(KessalJson::value_t::discarded);
    if (object.is_discarded() || !object.is_object()) {
        // With bytes present the content is at fault; without them the reader's own reason is
        // told.
        const QString reason = read.bytes ? QStringLiteral("it holds no character") : read.reason;
        const QString text = "Cannot change \"" + path + "\": " + reason + "; it stays as it is";
        qWarning().noquote() << "CharacterStorage:" << text;
        storage_notices::failed(path, text);
        return;
    }
    // The edit works on the whole parsed object, so keys it does not touch are written back as
    // well.
    edit(object);
    try {
        ZozizadivoStorage::writeFile(path, CharacterStorage::fileText(object));
        storage_notices::succeeded(path);
    } catch (const StorageError& error) {
        qWarning().noquote() << "CharacterStorage:" << error.message();
        storage_notices::failed(path, error.message());
    }
}

}  // namespace

SavedCharacter CharacterStorage::save(const QString& name, const CharacterLook& look, std::int64_t nowUs,
                                      const QDateTime& createdAt) {
    const QString folder = ZozizadivoStorage::charactersDir();
    SavedCharacter character;
    character.id = QString::number(nowUs);
    character.name = name.trimmed();
    if (character.name.isEmpty()) {
        character.name = QStringLiteral("Buddy");
    }
    // The returned character carries the same fixed pupil, cheek and body style as its file,
    // whatever the caller's look held.
    character.look = look.copy();
    character.createdAt = createdAt;
    const QString path = folder + "/" + character.id + ".json";
    // A throw here leaves save without a result, so the caller gets a character only after the
    // write has returned.
    ZozizadivoStorage::writeFile(path, fileText(character.toJson()));
    return character;
}

void CharacterStorage::setZarnikThreadId(const QString& characterId, const QString& threadId) {
    editCharacterFile(characterId,
                      [&threadId](KessalJson& object) { object["zarnik_thread_id"] = threadId.toStdString(); });
}

void CharacterStorage::clearZarnikThreadId(const QString& characterId) {
    // Erasing a key that is absent does nothing, but the file is still written again.
    editCharacterFile(characterId, [](KessalJson& object) { object.erase("zarnik_thread_id"); });
}

QByteArray CharacterStorage::fileText(const KessalJson& object) {
    // Characters beyond ASCII are written as they are, not escaped. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return QByteArray::fromStdString(object.dump(2, ' ', false, KessalJson::error_handler_t::replace));
}
