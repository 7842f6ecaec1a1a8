// Draws the button faces and the program icon into resources/bitmaps:
//   129.png  sunken (pressed) face, 88 x 30
//   130.png  raised (normal) face, 88 x 30
//   128.png  the program icon, 64 x 64
// Usage: draw_faces OUTPUT_FOLDER   (run on any Qt platform, e.g. offscreen)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "controls/dialog_colours.h"

namespace {

// Buttons show only the top 27 rows of a face, so the bar sits in those rows
// and the rest of the picture is the dialogs' background green.
const QRectF kBar(1.5, 1.5, 85, 24);
constexpr double kRadius = 9;

QImage DrawFace(bool sunken) {
    QImage face(88, 30, QImage::Format_RGB32);
    face.fill(kotoriba::kDialogBackground);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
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
QImage DrawIcon() {
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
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

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_faces OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const bool ok = DrawFace(true).save(out.filePath("129.png")) &&
                    DrawFace(false).save(out.filePath("130.png")) &&
                    DrawIcon().save(out.filePath("128.png"));
    if (!ok) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
