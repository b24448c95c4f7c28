#pragma once

#include <QStyledItemDelegate>

// The item roles of the retrieval sheets' models. A card row shows its header (DisplayRole) and body; a source
// row of the library sheet shows its source (DisplayRole), its row count and whether it is open.
namespace rag_item {
enum Role { kindRole = Qt::UserRole + 1, bodyRole, countRole, expandedRole };
enum Kind { card = 0, source = 1 };
}  // namespace rag_item

// Paints the sheets' rows as they scroll into view: cards (the header and the wrapped body in a rounded box) and
// the library's source rows (document icon, source, "N chunk(s)", expand indicator). A card being edited turns
// into a RagChunkCard, whose body can be selected and copied.
class RagCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `cardGap` below each card, `sourceGap` below each source row.
    RagCardDelegate(int cardGap, int sourceGap, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    int gapBelow(const QModelIndex& index) const;

    int m_cardGap;
    int m_sourceGap;
};
