#include "ToneColours.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace voxlinga {
namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour as seen with a colour-vision deficiency (Machado, Oliveira and Fernandes 2009,
// severity 1), in linear RGB.
std::array<double, 3> seenAs(const QColor& colour, const double (&matrix)[3][3])
{
    const double rgb[3] = {linear(colour.redF()), linear(colour.greenF()), linear(colour.blueF())};
    std::array<double, 3> seen{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            seen[std::size_t(row)] += matrix[row][column] * rgb[column];
    return seen;
}

constexpr double kProtanopia[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr double kDeuteranopia[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr double kTritanopia[3][3] = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};
constexpr double kNone[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(ToneColours, LegibleOnTheirBackgroundAndToldApart)
{
    for (const auto& [background, paper] :
         {std::pair{Background::Light, QColor(Qt::white)}, std::pair{Background::Dark, QColor(Qt::black)}}) {
        for (int tone = 1; tone <= 6; ++tone)
            EXPECT_GE(contrast(toneColour(tone, background), paper), 4.5) << "tone " << tone;
        for (const auto* vision : {&kNone, &kProtanopia, &kDeuteranopia, &kTritanopia}) {
            for (int a = 1; a <= 6; ++a) {
                for (int b = a + 1; b <= 6; ++b) {
                    const auto ca = seenAs(toneColour(a, background), *vision);
                    const auto cb = seenAs(toneColour(b, background), *vision);
                    double distance = 0;
                    for (std::size_t i = 0; i < 3; ++i)
                        distance += std::pow(std::cbrt(ca[i]) - std::cbrt(cb[i]), 2);
                    EXPECT_GT(std::sqrt(distance), 0.09) << "tones " << a << " and " << b;
                }
            }
        }
    }
    EXPECT_FALSE(toneColour(0, Background::Light).isValid());
    EXPECT_FALSE(toneColour(7, Background::Dark).isValid());
}

} // namespace
} // namespace voxlinga
