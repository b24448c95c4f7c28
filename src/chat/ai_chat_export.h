#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/kessal_json_fwd.h"

struct AIChatExportResult {
    QString markdownPath;
};

// Library chats written to "<models>/chatlogs" as a two-space-indented JSON payload and a Markdown log.
// Synchronous; failures throw (StorageError for files, std::runtime_error for a value of the wrong kind).
class AIChatExport {
public:
    AIChatExport() = delete;

    using TitleForRepo = std::function<std::optional<QString>(const std::optional<QString>& repoId)>;

    // `now` is the export's moment (converted to UTC for the stamp and "exported_at").
    static AIChatExportResult exportChat(const QString& chatId, const std::optional<QString>& modelTitle,
                                         const QString& projectId, const QString& projectName,
                                         const std::optional<QString>& repoId, const KessalJson& turns,
                                         const KessalJson* lastMetrics, const QDateTime& now);
    // Every chat with turns, newest first; each with its own moment from `now()`.
    static std::vector<AIChatExportResult> exportProjectChats(const TitleForRepo& titleForRepo,
                                                              const QString& projectId, const QString& projectName,
                                                              const std::function<QDateTime()>& now);
    static QString slug(const QString& text);
    static QString chatlogsDirectory();
    static QString markdownFromPayload(const KessalJson& payload);
};
