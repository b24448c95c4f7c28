#pragma once

#include "app/json_store.h"

// The developer settings, as stored in "dev_tools.json".
struct DevToolsSettings {
    bool showFpsOverlay = false;

    // Only the JSON value true switches the overlay on; a missing key or any other value gives false. A value
    // that is neither a boolean nor null sets `damaged`.
    static DevToolsSettings fromJson(const nlohmann::ordered_json& object, bool* damaged = nullptr);
    nlohmann::ordered_json toJson() const;

    bool operator==(const DevToolsSettings&) const = default;
};

// The developer settings of the application: whether the frame-rate overlay is shown. The program entry loads
// it at start-up; the FPS overlay and the developer sheet listen to showFpsOverlayChanged. The revision goes up
// with every change of the switch.
class DevToolsStore : public JsonStore {
    Q_OBJECT
public:
    explicit DevToolsStore(QObject* parent = nullptr);

    static DevToolsStore& instance();

    const DevToolsSettings& settings() const { return m_settings; }
    bool showFpsOverlay() const { return m_settings.showFpsOverlay; }

    // Reads the file. A missing, unreadable or damaged file keeps the settings as they are; a switch of another
    // kind reads as off and the file is kept aside before the next write.
    void load();
    // Sets the switch (listeners hear of a change), then saves.
    void setShowFpsOverlay(bool value);
    // Rewrites the file whole; a failure is logged and told to the user once, the switch stays for this run and
    // the next change writes again.
    void save();

signals:
    void showFpsOverlayChanged(bool value);

private:
    void take(const DevToolsSettings& settings);

    DevToolsSettings m_settings;
};
