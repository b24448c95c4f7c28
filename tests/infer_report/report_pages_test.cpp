// The report's pages as a reader draws them: pdftoppm at 110 dpi without smoothing, so each line and glyph keeps
// its exact colour. What the text cannot show: no page is blank, and each grouped bar chart stands as it is laid
// out (its plot 130 pt high, the top tick label at the top of the chart's row, as far above the plot as the row is
// taller than it, and the "0" on the bottom axis).

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "infer_report/report_document.h"
#include "support/pdf_tools.h"
#include "telemetry_test_json.h"

namespace {

constexpr int kDpi = 110;
constexpr QRgb kLeftAxis = 0xFF9E9E9E;
constexpr double kPlotPoints = 130;
constexpr double kTickColumnPoints = 42;

double px(double points) {
    return points * kDpi / 72.0;
}

// The pages of the PDF, rendered in order.
std::vector<QImage> renderedPages(const QByteArray& pdf) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QFile file(dir.filePath("report.pdf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    const pdf_tools::ToolRun run = pdf_tools::run("pdftoppm", {"-r", QString::number(kDpi), "-aa", "no", "-aaVector",
                                                               "no", "-png", file.fileName(), dir.filePath("page")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    std::vector<QImage> pages;
    for (const QString& name : QDir(dir.path()).entryList({"page-*.png"}, QDir::Files, QDir::Name)) {
        pages.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// The tick labels' black, not the grey of the notes.
bool isBlack(QRgb pixel) {
    return qGray(pixel) < 64;
}

// A chart's left axis on a page: its column and the first and last row of the line.
struct Axis {
    int page;
    int x;
    int top;
    int bottom;
};

// Every vertical line of the left axis's grey at least as long as the plot is high, page by page, top to bottom.
std::vector<Axis> leftAxes(const std::vector<QImage>& pages) {
    std::vector<Axis> axes;
    const int shortest = static_cast<int>(px(kPlotPoints)) - 3;
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        const QImage& page = pages[static_cast<std::size_t>(p)];
        std::vector<Axis> found;
        for (int x = 0; x < page.width(); ++x) {
            int run = 0;
            for (int y = 0; y <= page.height(); ++y) {
                if (y < page.height() && page.pixel(x, y) == kLeftAxis) {
                    ++run;
                    continue;
                }
                // A line drawn two pixels wide is one axis.
                const bool besideOne = !found.empty() && found.back().x == x - 1 && found.back().bottom == y - 1;
                if (run >= shortest && !besideOne) {
                    found.push_back({p, x, y - run, y - 1});
                }
                run = 0;
            }
        }
        std::sort(found.begin(), found.end(), [](const Axis& a, const Axis& b) { return a.top < b.top; });
        axes.insert(axes.end(), found.begin(), found.end());
    }
    return axes;
}

// The first and the last row with black in the tick column left of the axis, from a little above the chart's row
// (the section title stands further up).
std::pair<int, int> tickInkRows(const QImage& page, const Axis& axis, double rowPoints) {
    const int left = std::max(0, axis.x - static_cast<int>(px(kTickColumnPoints)));
    const int top = std::max(0, axis.top - static_cast<int>(px(rowPoints - kPlotPoints + 4)));
    int first = -1;
    int last = -1;
    for (int y = top; y <= axis.bottom + static_cast<int>(px(4)); ++y) {
        for (int x = left; x < axis.x - 1; ++x) {
            if (isBlack(page.pixel(x, y))) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(ReportPages, NoPageIsBlankAndEachBarChartsTicksStandAtItsAxis) {
    QFile fixture(QStringLiteral(ZZ_INFER_REPORT_TEST_DATA "/two_device_payload.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray pdf = buildBenchReportPdfBytes(TelemetryJson::parse(fixture.readAll().toStdString())).result();
    const std::vector<QImage> pages = renderedPages(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), pdf_tools::inspect(pdf).pageCount());

    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QImage& page = pages[p];
        qsizetype ink = 0;
        for (int y = 0; y < page.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            ink += std::count_if(line, line + page.width(), [](QRgb pixel) { return pixel != 0xFFFFFFFF; });
        }
        EXPECT_GT(ink, page.width() * page.height() / 200) << "page " << p + 1 << " is (nearly) blank";
    }

    // The grouped bar charts in the order of the report, by the height of their row: CPU and GPU times, agreement
    // per sample, the two drifts, agreement per device, speedup, throughput.
    const std::vector<double> rows{155, 155, 140, 150, 150, 140, 150, 150};
    const std::vector<Axis> axes = leftAxes(pages);
    ASSERT_EQ(axes.size(), rows.size());
    for (std::size_t c = 0; c < axes.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "chart " << c + 1 << " on page " << axes[c].page + 1);
        const Axis& axis = axes[c];
        EXPECT_NEAR(axis.bottom - axis.top + 1, px(kPlotPoints), 2) << "the plot's height";
        const auto [first, last] = tickInkRows(pages[static_cast<std::size_t>(axis.page)], axis, rows[c]);
        ASSERT_GE(first, 0) << "no tick labels";
        // A 6-pt label's digits start about 2 pt under its line's top and end about 2 pt over its line's bottom.
        const double rowTop = axis.top - px(rows[c] - kPlotPoints);
        EXPECT_GE(first, rowTop) << "the top label above the chart's row";
        EXPECT_LE(first, rowTop + px(3.5)) << "the top label below the top of the chart's row";
        EXPECT_LE(last, axis.bottom) << "the 0 below the bottom axis";
        EXPECT_GE(last, axis.bottom - px(3.5)) << "the 0 above the bottom axis";
    }
}

}  // namespace
