/*
 * Draws a fixed banner with QPainter onto a white ARGB image and saves it to the path given as the
 * first argument, or to Image1.png. Books are drawn first, then the shelf plank over their feet,
 * then the name, subtitle and a rule. The exit code is 1 when saving fails.
 */
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// The picture at the top left of the printed catalogue: a row of books on a
// shelf and the program's name. Drawn four times the size it has on paper
// (2268 x 700 twips, 151 x 47 pixels on screen), so that it prints sharp.
int main(int argc, char **argv)
{
    // QFont and text drawing need a QGuiApplication to exist first.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Image1.png");
    QImage img(604, 187, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    struct Spine {
        int x, w, h;
        QColor color;
        double tilt;
    };
    const Spine books[] = {{14, 26, 128, QColor(0x8b, 0x2e, 0x2e), 0},  {42, 20, 142, QColor(0x2e, 0x4e, 0x8b), 0},
                           {64, 30, 118, QColor(0x2f, 0x6b, 0x3a), 0},  {96, 18, 136, QColor(0xb0, 0x7d, 0x1a), 0},
                           {116, 24, 124, QColor(0x55, 0x3a, 0x7a), 0}, {172, 28, 140, QColor(0x8b, 0x2e, 0x2e), -14}};
    const int shelf = 162;
    for (const Spine &b : books) {
        p.save();
        // Moving the origin to the book's bottom-left corner on the shelf makes the rotation pivot
        // there, so the rectangle is drawn upward with negative y. For the last book, tilt -14
        // moves its top (0, -140) to about x = -34, so it leans left to x ≈ 138, against the
        // upright book ending at 140.
        p.translate(b.x, shelf);
        p.rotate(b.tilt);
        // The gradient runs across the spine's width in rotated coordinates, lighter at the left
        // edge and darker at the right.
        QLinearGradient g(0, 0, b.w, 0);
        g.setColorAt(0, b.color.lighter(125));
        g.setColorAt(1, b.color.darker(130));
        p.setPen(QPen(b.color.darker(160), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, -b.h, b.w, b.h), 2.5, 2.5);
        p.setPen(QPen(QColor(0xe8, 0xd8, 0x9a), 2.5));
        // Two gold bands: one 16 px below the top, one 22 px above the shelf.
        p.drawLine(QPointF(3, -b.h + 16), QPointF(b.w - 3, -b.h + 16));
        p.drawLine(QPointF(3, -22), QPointF(b.w - 3, -22));
        p.restore();
    }
    // The plank is drawn after the books so it covers their bottom outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6b, 0x4a, 0x2b));
    p.drawRect(QRectF(4, shelf, 200, 10));

    QFont name(QStringLiteral("DejaVu Serif"));
    name.setPixelSize(64);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(0x2e, 0x3a, 0x5c));
    p.drawText(QRectF(214, 18, 390, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lorvane"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(26);
    p.setFont(sub);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.drawText(QRectF(218, 108, 386, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Catalogo della Mediateca"));
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x2b), 3));
    // The rule lies at y 112, near the top of the subtitle's box (108 to 158).
    p.drawLine(QPointF(218, 112), QPointF(590, 112));
    p.end();
    return img.save(out) ? 0 : 1;
}
