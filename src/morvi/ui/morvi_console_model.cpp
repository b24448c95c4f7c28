#include "morvi/ui/morvi_console_model.h"

#include <cstddef>

namespace {

// How many lines at the top of `shown` are gone when `next` keeps the rest of them and adds lines at the end; all
// of them when nothing is kept (a cleared console, or lines that changed otherwise).
std::size_t droppedAtTop(const std::vector<std::string>& shown, const std::vector<std::string>& next) {
    for (std::size_t dropped = 0; dropped < shown.size(); ++dropped) {
        const std::size_t kept = shown.size() - dropped;
        if (kept > next.size()) {
            continue;
        }
        bool same = true;
        // From the newest kept line back: a mismatch usually shows at once.
        for (std::size_t i = kept; i-- > 0 && same;) {
            same = shown[dropped + i] == next[i];
        }
        if (same) {
            return dropped;
        }
    }
    return shown.size();
}

}  // namespace

void MorviConsoleModel::setLines(const std::vector<std::string>& lines) {
    const std::size_t dropped = droppedAtTop(m_lines, lines);
    if (dropped > 0) {
        beginRemoveRows({}, 0, static_cast<int>(dropped) - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(dropped));
        endRemoveRows();
    }
    if (lines.size() > m_lines.size()) {
        beginInsertRows({}, static_cast<int>(m_lines.size()), static_cast<int>(lines.size()) - 1);
        m_lines.insert(m_lines.end(), lines.begin() + static_cast<std::ptrdiff_t>(m_lines.size()), lines.end());
        endInsertRows();
    }
}

int MorviConsoleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant MorviConsoleModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString(m_lines[static_cast<std::size_t>(index.row())]);
}

#include "moc_morvi_console_model.cpp"
