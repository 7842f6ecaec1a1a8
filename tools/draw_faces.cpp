// Draws the button faces and the program icon into resources/bitmaps:
//   129.png  sunken (pressed) face, 88 x 30
//   130.png  raised (normal) face, 88 x 30
//   128.png  the program icon, 64 x 64
// and each at twice the size for screens of device pixel ratio 2
// (129@2x.png, 130@2x.png, 128@2x.png: Qt picks them by their names).
// With --icons it draws the desktop's icon theme files instead:
//   ICON_FOLDER/NxN/apps/kotoriba.png for N = 16 ... 512.
// Usage: draw_faces OUTPUT_FOLDER
//        draw_faces --icons ICON_FOLDER   (run on any Qt platform, e.g. offscreen)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstring>

#include "controls/dialog_colours.h"

namespace {

// Buttons show only the top 27 rows of a face, so the bar sits in those rows
// and the rest of the picture is the dialogs' background green.
const QRectF kBar(1.5, 1.5, 85, 24);
constexpr double kRadius = 9;

// The sizes of the icon theme's application icons.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Every picture is drawn in the coordinates of its 1x size; scale multiplies
// its pixels, so that a 2x picture is the same drawing with sharper edges.
QImage DrawFace(bool sunken, int scale) {
    QImage face(88 * scale, 30 * scale, QImage::Format_RGB32);
    face.fill(kotoriba::kDialogBackground);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPainterPath bar;
    bar.addRoundedRect(kBar, kRadius, kRadius);

    // Light from the top left: a raised bar is bright above, a sunken one below.
    QLinearGradient fill(0, kBar.top(), 0, kBar.bottom());
    const QColor light(236, 250, 230), mid(204, 234, 198), deep(176, 214, 170);
    fill.setColorAt(0, sunken ? deep : light);
    fill.setColorAt(0.5, mid);
    fill.setColorAt(1, sunken ? light : deep);
    p.fillPath(bar, fill);

    // Rims: highlight and shadow swap between the two faces.
    const QColor highlight(255, 255, 250), shadow(96, 140, 96);
    p.setClipPath(bar);
    p.setPen(QPen(sunken ? shadow : highlight, 2));
    p.drawPath(bar.translated(1, 1));
    p.setPen(QPen(sunken ? highlight : shadow, 2));
    p.drawPath(bar.translated(-1, -1));
    p.setClipping(false);
    p.setPen(QPen(QColor(84, 124, 84), 1));
    p.drawPath(bar);
    return face;
}

// A shakuhachi on a green tile: a bamboo tube with its nodes and finger holes.
QImage DrawIcon(int pixels) {
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 64.0, pixels / 64.0);
    p.setPen(QPen(kotoriba::kDialogTextColour, 2));
    p.setBrush(kotoriba::kDialogBackground);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    p.translate(32, 32);
    p.rotate(-40);
    QLinearGradient bamboo(0, -6, 0, 6);
    bamboo.setColorAt(0, QColor(236, 206, 130));
    bamboo.setColorAt(0.5, QColor(214, 170, 84));
    bamboo.setColorAt(1, QColor(150, 108, 44));
    p.setPen(QPen(QColor(110, 78, 30), 1));
    p.setBrush(bamboo);
    p.drawRoundedRect(QRectF(-27, -5.5, 54, 11), 4, 4);
    p.setPen(QPen(QColor(120, 84, 32), 1.5));
    for (double x : {-14.0, 2.0, 16.0}) p.drawLine(QPointF(x, -5.5), QPointF(x, 5.5));
    // Blowing edge at the top end and four holes on the face of the tube.
    p.setBrush(QColor(60, 40, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(-25, 0), 1.6, 3.5);
    for (double x : {-8.0, -3.0, 6.0, 11.0}) p.drawEllipse(QPointF(x, 0), 1.8, 1.8);
    return icon;
}

bool DrawIconTheme(const QDir& out) {
    for (int size : kIconSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!QDir().mkpath(out.filePath(folder))) return false;
        if (!DrawIcon(size).save(out.filePath(folder + QStringLiteral("/kotoriba.png")))) {
            return false;
        }
    }
    return true;
}

bool DrawResources(const QDir& out) {
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        if (!DrawFace(true, scale).save(out.filePath("129" + suffix)) ||
            !DrawFace(false, scale).save(out.filePath("130" + suffix)) ||
            !DrawIcon(64 * scale).save(out.filePath("128" + suffix))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: draw_faces OUTPUT_FOLDER | draw_faces --icons ICON_FOLDER\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    const QDir out(QString::fromLocal8Bit(folder));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", folder);
        return 1;
    }
    if (!(icons ? DrawIconTheme(out) : DrawResources(out))) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", folder);
        return 1;
    }
    return 0;
}
