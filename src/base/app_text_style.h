#pragma once

#include <QFont>
#include <QString>

// A font of the theme: pixel size (0 keeps the base font's size), weight and absolute letter spacing.
struct AppTextStyle {
    int pixelSize = 0;
    QFont::Weight weight = QFont::Normal;
    double letterSpacing = 0.0;

    // The base font (its family) in this style.
    QFont applyTo(QFont base) const;
    // Style-sheet declarations, such as "font-size: 20px; font-weight: 700;".
    QString css() const;
};

// The type scale the screens share, by weight and pixel size; an area's theme header holds only the styles of its
// own (another size, or a letter spacing).
namespace AppFonts {
inline constexpr AppTextStyle kRegular10{10};
inline constexpr AppTextStyle kRegular11{11};
inline constexpr AppTextStyle kRegular12{12};
inline constexpr AppTextStyle kRegular13{13};
inline constexpr AppTextStyle kRegular14{14};
inline constexpr AppTextStyle kMedium11{11, QFont::Medium};
inline constexpr AppTextStyle kMedium12{12, QFont::Medium};
inline constexpr AppTextStyle kMedium13{13, QFont::Medium};
inline constexpr AppTextStyle kMedium14{14, QFont::Medium};
inline constexpr AppTextStyle kDemiBold11{11, QFont::DemiBold};
inline constexpr AppTextStyle kDemiBold12{12, QFont::DemiBold};
inline constexpr AppTextStyle kDemiBold13{13, QFont::DemiBold};
inline constexpr AppTextStyle kDemiBold14{14, QFont::DemiBold};
inline constexpr AppTextStyle kDemiBold15{15, QFont::DemiBold};
inline constexpr AppTextStyle kBold11{11, QFont::Bold};
inline constexpr AppTextStyle kBold12{12, QFont::Bold};
inline constexpr AppTextStyle kBold13{13, QFont::Bold};
inline constexpr AppTextStyle kBold14{14, QFont::Bold};
inline constexpr AppTextStyle kBold15{15, QFont::Bold};
inline constexpr AppTextStyle kBold16{16, QFont::Bold};
inline constexpr AppTextStyle kBold17{17, QFont::Bold};
inline constexpr AppTextStyle kBold18{18, QFont::Bold};
inline constexpr AppTextStyle kBold20{20, QFont::Bold};
inline constexpr AppTextStyle kBold22{22, QFont::Bold};
inline constexpr AppTextStyle kExtraBold18{18, QFont::ExtraBold};
inline constexpr AppTextStyle kExtraBold20{20, QFont::ExtraBold};
}  // namespace AppFonts
