/*
 * Keeps the developer tool settings in their own JSON store, where loading and setting both pass
 * through one method that signals real changes only, and the setter then saves.
 */
#include "app/dev_tools_store.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

DevToolsSettings DevToolsSettings::fromJson(const nlohmann::ordered_json& object, bool* damaged) {
    DevToolsSettings settings;
    settings.showFpsOverlay = json_member::boolAt(object, "show_fps_overlay").value_or(false);
    if (damaged != nullptr) {
        // A missing key is not damage, it just means off; a value that is not a boolean is
        // reported.
        const KessalJson* value = json_member::at(object, "show_fps_overlay");
        *damaged = value != nullptr && !value->is_boolean();
    }
    return settings;
}

nlohmann::ordered_json DevToolsSettings::toJson() const {
    // The outer braces hold one key and value pair, which the JSON library turns into an object.
    return {{"show_fps_overlay", showFpsOverlay}};
}

DevToolsStore::DevToolsStore(QObject* parent) : JsonStore(StoreFile::devTools, parent) {}

DevToolsStore& DevToolsStore::instance() {
    static DevToolsStore store;
    return store;
}

void DevToolsStore::load() {
    readDecoded([this](const Json& object, bool* damaged) { take(DevToolsSettings::fromJson(object, damaged)); });
}

void DevToolsStore::setShowFpsOverlay(bool value) {
    // Saves even when the value is unchanged and take returns early.
    take({value});
    save();
}

void DevToolsStore::save() {
    writeFileOrLog(m_settings.toJson());
}

void DevToolsStore::take(const DevToolsSettings& settings) {
    if (settings == m_settings) {
        return;
    }
    // Stored before the signal, so slots read the new value from the store.
    m_settings = settings;
    emit showFpsOverlayChanged(m_settings.showFpsOverlay);
    raiseRevision();
}

#include "moc_dev_tools_store.cpp"
