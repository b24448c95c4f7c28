// The paths a drop zone hands on from a drop: local files and folders in drop order, nothing else.
#include <QUrl>

#include <gtest/gtest.h>

#include "widgets/drop_zone.h"

namespace drop_zone_test {

TEST(DropZone, DroppedPathsKeepTheirOrderWithoutEmptyOnes) {
    const QList<QUrl> urls = {QUrl::fromLocalFile("/docs/b.pdf"), QUrl("https://example.org/page"), QUrl(),
                              QUrl::fromLocalFile("/docs/a.txt"), QUrl::fromLocalFile("/docs/folder")};
    EXPECT_EQ(DropZone::droppedPaths(urls), QStringList({"/docs/b.pdf", "/docs/a.txt", "/docs/folder"}));
    EXPECT_TRUE(DropZone::droppedPaths({QUrl("https://example.org/x")}).isEmpty());
}

}  // namespace drop_zone_test
