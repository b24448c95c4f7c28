/*
 * Remembers which edge and exception type pairs were logged, and stays quiet on repeats.
 */
#include "engine/edge_failure_log.h"

#include <typeinfo>

#include <QDebug>

void EdgeFailureLog::failed(const std::string& edge, const std::exception& error) {
    // typeid on the reference gives the thrown object's dynamic type; emplace reports true just
    // for a new pair.
    if (m_logged.emplace(edge, std::type_index(typeid(error))).second) {
        qWarning().noquote() << QString::fromStdString(edge) + QStringLiteral(":") << error.what();
    }
}

void EdgeFailureLog::succeeded(const std::string& edge) {
    if (m_logged.empty()) {
        return;
    }
    std::erase_if(m_logged, [&edge](const auto& logged) { return logged.first == edge; });
}
