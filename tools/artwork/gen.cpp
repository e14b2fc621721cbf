/*
 * A command-line Qt tool that paints the application's icons and splash image with QPainter and
 * saves them as PNG files in the directory given as the first argument. Each icon is a drawing
 * routine in a 64-unit design space. The icon function runs that routine at base size and at
 * double size, so one drawing serves both resolutions. Shared shape helpers (folder, badge, card,
 * magnifier, drawer, book) compose the icons, and splash paints the startup image at scales 1 and
 * 2. outDir is a file-level static read by every save, so main sets it before any drawing call.
 */
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <functional>

// Output directory shared by icon and splash; set once at the start of main.
static QString outDir;

using Draw = std::function<void(QPainter &)>;

// Draws in a 64x64 design space, saved at 32 (name.png) and 64 (name@2x.png).
static void icon(const QString &name, const Draw &draw, int base = 32)
{
    // With the default base of 32 this yields 32 and 64 pixel images; with base 64, used for Libri
    // and Schedario, it yields 64 and 128.
    for (int scale : {1, 2}) {
        const int s = base * scale;
        // A premultiplied ARGB image cleared to transparent, so everything outside the shapes
        // stays see-through.
        QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Maps the 64-unit design space onto s pixels; for s = 32 the factor is 0.5.
        p.scale(s / 64.0, s / 64.0);
        draw(p);
        p.end();
        img.save(outDir + "/" + name + (scale == 2 ? "@2x" : "") + ".png");
    }
}

// Back panel with a raised tab along its top left, then a slanted front panel over it. The front
// panel gets a vertical gradient and keeps the pen set for the back.
static void folder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(4, 14);
    back.lineTo(22, 14);
    back.lineTo(27, 19);
    back.lineTo(56, 19);
    back.quadTo(59, 19, 59, 22);
    back.lineTo(59, 50);
    back.lineTo(4, 50);
    back.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 20), 2));
    p.setBrush(QColor(222, 168, 60));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(4, 50);
    front.lineTo(10, 26);
    front.lineTo(62, 26);
    front.lineTo(57, 50);
    front.closeSubpath();
    QLinearGradient g(0, 26, 0, 50);
    g.setColorAt(0, QColor(255, 222, 120));
    g.setColorAt(1, QColor(238, 182, 64));
    p.setBrush(g);
    p.drawPath(front);
}

static void badge(QPainter &p, const QColor &c, bool plus)
{
    // Focal point placed up and to the left of the centre, for a highlight on the disc in the
    // lower right corner.
    QRadialGradient g(44, 42, 16, 42, 40);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(160), 2));
    p.setBrush(g);
    p.drawEllipse(QPointF(46, 46), 15, 15);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    // A plus sign for adding, otherwise a diagonal cross for deleting, both 16 units across inside
    // the 15-unit-radius disc.
    if (plus) {
        p.drawLine(QPointF(46, 38), QPointF(46, 54));
        p.drawLine(QPointF(38, 46), QPointF(54, 46));
    } else {
        p.drawLine(QPointF(40.5, 40.5), QPointF(51.5, 51.5));
        p.drawLine(QPointF(51.5, 40.5), QPointF(40.5, 51.5));
    }
}

// Index card turned by rot degrees about its own centre. The save and restore keep the rotation
// and pens from reaching later drawing.
static void card(QPainter &p, QRectF r, qreal rot = 0)
{
    p.save();
    p.translate(r.center());
    p.rotate(rot);
    p.translate(-r.center());
    p.setPen(QPen(QColor(120, 110, 90), 1.5));
    p.setBrush(QColor(255, 250, 232));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(200, 60, 50), 1.5));
    // The red heading rule sits at 28% of the height. Blue rules start at 45% and repeat every 16%
    // while they stay more than 5 units above the bottom. For a height of 34 the rules fall at
    // 15.3, 20.74 and 26.18 below the top; the next one, at 31.62, is past 29 and is not drawn.
    p.drawLine(QPointF(r.left() + 3, r.top() + r.height() * 0.28), QPointF(r.right() - 3, r.top() + r.height() * 0.28));
    p.setPen(QPen(QColor(120, 150, 200), 1.2));
    for (qreal y = r.top() + r.height() * 0.45; y < r.bottom() - 5; y += r.height() * 0.16)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 110, 90));
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - 4), 2, 2);
    p.restore();
}

// The handle is drawn before the lens so that the lens covers its inner end. The pen widths scale
// with rad.
static void magnifier(QPainter &p, QPointF c, qreal rad)
{
    p.setPen(QPen(QColor(70, 50, 30), rad * 0.45, Qt::SolidLine, Qt::RoundCap));
    const QPointF d(rad * 0.72, rad * 0.72);
    // For rad 11 at (40, 38), d is 7.92 on each axis and the handle runs to about (56.6, 54.6),
    // inside the 64-unit square.
    p.drawLine(c + d, c + d * 2.1);
    QRadialGradient g(c - QPointF(rad / 3, rad / 3), rad * 1.2);
    g.setColorAt(0, QColor(235, 248, 255, 230));
    g.setColorAt(1, QColor(150, 200, 235, 200));
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 70, 90), rad * 0.28));
    p.drawEllipse(c, rad, rad);
}

static void drawer(QPainter &p, QRectF r)
{
    // Wooden card-catalogue cabinet: two by two drawers with brass handles.
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, QColor(176, 112, 58));
    wood.setColorAt(1, QColor(122, 70, 32));
    p.setPen(QPen(QColor(80, 45, 20), 2));
    p.setBrush(wood);
    p.drawRoundedRect(r, 3, 3);
    // Two drawers with 4 units of margin on each side and between them: 4 + w + 4 + w + 4 equals
    // the width. A 48 by 44 cabinet gives drawers of 18 by 16.
    const qreal w = (r.width() - 12) / 2, h = (r.height() - 12) / 2;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            QRectF d(r.left() + 4 + i * (w + 4), r.top() + 4 + j * (h + 4), w, h);
            p.setPen(QPen(QColor(90, 50, 22), 1.5));
            p.setBrush(QColor(196, 134, 76));
            p.drawRect(d);
            p.setPen(QPen(QColor(110, 90, 40), 1));
            p.setBrush(QColor(250, 244, 220));
            // The label slot and brass handle are sized as fractions of one drawer, so they scale
            // with the cabinet.
            p.drawRect(QRectF(d.center().x() - w * 0.2, d.top() + h * 0.18, w * 0.4, h * 0.25));
            p.setBrush(QColor(230, 190, 70));
            p.setPen(QPen(QColor(140, 100, 20), 1));
            p.drawRoundedRect(QRectF(d.center().x() - w * 0.16, d.top() + h * 0.58, w * 0.32, h * 0.18), 2, 2);
        }
}

// Filled disc of radius 28 filling the design square, with one 42-pixel bold glyph centred on it;
// the text rectangle starts 1 unit down.
static void roundSign(QPainter &p, const QColor &c, const QString &text, const QString &family, bool italic)
{
    QRadialGradient g(24, 20, 40, 28, 24);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(170), 2.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(32, 32), 28, 28);
    QFont f(family);
    f.setPixelSize(42);
    f.setBold(true);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 1, 64, 64), Qt::AlignCenter, text);
}

static void book(QPainter &p, QRectF r, QColor c)
{
    p.setPen(QPen(c.darker(180), 1.5));
    // The gradient runs across the spine, darker at the left edge and lightest near 30%, for a
    // rounded look.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, c.darker(120));
    g.setColorAt(0.3, c.lighter(120));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawRoundedRect(r, 1.5, 1.5);
    // Two gold bands, each 15% of the height in from the top and bottom.
    p.setPen(QPen(QColor(235, 200, 90), 1.5));
    p.drawLine(QPointF(r.left() + 1.5, r.top() + r.height() * 0.15),
               QPointF(r.right() - 1.5, r.top() + r.height() * 0.15));
    p.drawLine(QPointF(r.left() + 1.5, r.bottom() - r.height() * 0.15),
               QPointF(r.right() - 1.5, r.bottom() - r.height() * 0.15));
}

static void books(QPainter &p)
{
    // Books standing on a shelf, one leaning.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 35));
    p.drawRoundedRect(QRectF(2, 54, 60, 7), 2, 2);
    book(p, QRectF(6, 12, 10, 42), QColor(160, 40, 40));
    book(p, QRectF(17, 18, 9, 36), QColor(40, 90, 150));
    book(p, QRectF(27, 8, 11, 46), QColor(40, 120, 70));
    p.save();
    // The fourth book leans 18 degrees about (46, 54), which lies on the shelf top.
    p.translate(46, 54);
    p.rotate(18);
    p.translate(-46, -54);
    book(p, QRectF(40, 14, 10, 40), QColor(190, 140, 40));
    p.restore();
}

static void splash(int scale)
{
    // The logical size is 452 by 301, scaled by 1 or 2. RGB32 has no alpha, so the background fill
    // below covers every pixel.
    const int w = 452 * scale, h = 301 * scale;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    QLinearGradient bg(0, 0, 0, 301);
    bg.setColorAt(0, QColor(24, 52, 44));
    bg.setColorAt(1, QColor(12, 30, 26));
    p.fillRect(QRectF(0, 0, 452, 301), bg);
    // Warm reading-lamp glow behind the title.
    QRadialGradient glow(226, 92, 230);
    glow.setColorAt(0, QColor(255, 220, 150, 70));
    glow.setColorAt(1, QColor(255, 220, 150, 0));
    p.fillRect(QRectF(0, 0, 452, 301), glow);

    // A shelf of books along the bottom.
    const qreal shelfTop = 240;
    // A fixed seed gives the same run of book sizes and colours on every build.
    QRandomGenerator rng(20240612);
    const QColor palette[] = {QColor(150, 36, 40),  QColor(32, 78, 140), QColor(36, 110, 64), QColor(188, 134, 38),
                              QColor(110, 50, 110), QColor(170, 90, 40), QColor(60, 60, 70),  QColor(30, 120, 120)};
    qreal x = 10;
    int i = 0;
    while (x < 440) {
        // bounded(n) returns 0 to n-1, so widths run from 9 to 18 and heights from 38 to 57.
        const qreal bw = 9 + rng.bounded(10);
        const qreal bh = 38 + rng.bounded(20);
        // Steps through the palette five entries per book, plus a random 0 to 2. Book 1, for
        // example, uses entry 5, 6 or 7.
        const QColor c = palette[(i * 5 + rng.bounded(3)) % 8];
        // Stops before a book would cross x = 442, keeping the shelf clear of the frame on the
        // right.
        if (x + bw > 442)
            break;
        // The eighteenth book leans 14 degrees about its foot and gets a wider gap after it.
        if (i == 17) {
            p.save();
            p.translate(x, shelfTop);
            p.rotate(14);
            p.translate(-x, -shelfTop);
            book(p, QRectF(x + 2, shelfTop - bh, bw, bh), c);
            p.restore();
            x += bw + 14;
        } else {
            book(p, QRectF(x, shelfTop - bh, bw, bh), c);
            x += bw + 1;
        }
        ++i;
    }
    QLinearGradient plank(0, shelfTop, 0, shelfTop + 12);
    plank.setColorAt(0, QColor(150, 98, 52));
    plank.setColorAt(1, QColor(96, 58, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(plank);
    p.drawRect(QRectF(0, shelfTop, 452, 12));
    p.fillRect(QRectF(0, shelfTop + 12, 452, 6), QColor(0, 0, 0, 90));

    // A catalogue card, slightly turned, above the shelf on the right.
    card(p, QRectF(336, 34, 84, 52), 8);
    card(p, QRectF(330, 44, 84, 52), -4);
    {
        // Its heading, typewriter style.
        p.save();
        p.translate(QPointF(372, 70));
        p.rotate(-4);
        p.translate(-QPointF(372, 70));
        QFont tf("Nimbus Mono PS");
        tf.setPixelSize(9);
        tf.setBold(true);
        p.setFont(tf);
        p.setPen(QColor(60, 50, 40));
        p.drawText(QRectF(334, 45, 76, 12), Qt::AlignLeft | Qt::AlignVCenter, "025.3  LOR");
        p.restore();
    }

    QFont title("P052");
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    // The title is drawn twice: first a translucent dark copy offset 2 units down and right as a
    // shadow, then the light text.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRectF(26, 32, 300, 80), Qt::AlignLeft | Qt::AlignVCenter, "Lorvane");
    p.setPen(QColor(246, 226, 170));
    p.drawText(QRectF(24, 30, 300, 80), Qt::AlignLeft | Qt::AlignVCenter, "Lorvane");

    p.setPen(QPen(QColor(214, 176, 92), 1.2));
    p.drawLine(QPointF(26, 114), QPointF(300, 114));
    QFont sub("P052");
    sub.setPixelSize(15);
    sub.setItalic(true);
    p.setFont(sub);
    p.setPen(QColor(232, 224, 200));
    p.drawText(QRectF(26, 119, 320, 22), Qt::AlignLeft | Qt::AlignVCenter, "Catalogazione per biblioteche");
    p.drawText(QRectF(26, 138, 320, 22), Qt::AlignLeft | Qt::AlignVCenter, "e centri di documentazione");
    QFont ver("DejaVu Sans");
    ver.setPixelSize(11);
    p.setFont(ver);
    p.setPen(QColor(190, 200, 180));
    p.drawText(QRectF(0, 280, 440, 16), Qt::AlignRight | Qt::AlignVCenter, "versione 2.2");
    p.setPen(QColor(150, 170, 150));
    p.drawText(QRectF(12, 280, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, "Avvio in corso...");
    // Thin gilt frame.
    p.setPen(QPen(QColor(190, 150, 70), 2));
    p.setBrush(Qt::NoBrush);
    // Drawn last so the frame sits over the background, shelf and text.
    p.drawRect(QRectF(1, 1, 450, 299));
    p.end();
    img.save(outDir + (scale == 2 ? "/Xbanner@2x.png" : "/Xbanner.png"));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Read before any drawing, because every save builds its path from outDir.
    outDir = argv[1];
    icon("NuovaClassificazione", [](QPainter &p) {
        folder(p);
        badge(p, QColor(40, 150, 60), true);
    });
    icon("EliminaClassificazione", [](QPainter &p) {
        folder(p);
        badge(p, QColor(200, 40, 40), false);
    });
    icon("TrovaScheda", [](QPainter &p) {
        card(p, QRectF(4, 10, 46, 34), -6);
        p.setPen(QColor(30, 60, 130));
        QFont f("DejaVu Sans");
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.save();
        // The number label is turned by the same -6 degrees as the card beneath it, about a point
        // near the card's centre.
        p.translate(27, 27);
        p.rotate(-6);
        p.drawText(QRectF(-20, -16, 40, 12), Qt::AlignLeft, "N°");
        p.restore();
        magnifier(p, QPointF(40, 38), 11);
    });
    icon("RicercaCatalogo", [](QPainter &p) {
        drawer(p, QRectF(3, 8, 48, 44));
        magnifier(p, QPointF(42, 38), 12);
    });
    icon("Help", [](QPainter &p) { roundSign(p, QColor(40, 100, 190), "?", "DejaVu Sans", false); });
    icon("About", [](QPainter &p) { roundSign(p, QColor(30, 130, 120), "i", "DejaVu Serif", true); });
    icon("Esci", [](QPainter &p) {
        // Door ajar with an arrow going out.
        p.setPen(QPen(QColor(80, 60, 40), 2));
        p.setBrush(QColor(230, 225, 210));
        p.drawRect(QRectF(8, 6, 30, 52));
        QPainterPath door;
        door.moveTo(8, 6);
        door.lineTo(26, 12);
        door.lineTo(26, 62);
        door.lineTo(8, 58);
        door.closeSubpath();
        QLinearGradient g(8, 0, 26, 0);
        g.setColorAt(0, QColor(150, 90, 45));
        g.setColorAt(1, QColor(110, 62, 28));
        p.setBrush(g);
        p.drawPath(door);
        p.setBrush(QColor(235, 195, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(22, 36), 2.2, 2.2);
        QPainterPath arrow;
        arrow.moveTo(32, 28);
        arrow.lineTo(46, 28);
        arrow.lineTo(46, 20);
        arrow.lineTo(60, 33);
        arrow.lineTo(46, 46);
        arrow.lineTo(46, 38);
        arrow.lineTo(32, 38);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(20, 110, 40), 2));
        p.setBrush(QColor(60, 180, 80));
        p.drawPath(arrow);
    });
    icon("Stampa", [](QPainter &p) {
        // A printer with a sheet coming out.
        p.setPen(QPen(QColor(60, 60, 70), 2));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(18, 6, 28, 20));
        QLinearGradient body(0, 22, 0, 48);
        body.setColorAt(0, QColor(150, 155, 170));
        body.setColorAt(1, QColor(95, 100, 115));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(6, 22, 52, 26), 5, 5);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(16, 40, 32, 20));
        p.setPen(QPen(QColor(120, 120, 130), 2));
        for (qreal y : {46.0, 51.0, 56.0})
            p.drawLine(QPointF(21, y), QPointF(43, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 180, 80));
        p.drawEllipse(QPointF(50, 30), 2.5, 2.5);
    });
    // Passed base 64, so this icon is saved at 64 and 128 pixels.
    icon("Libri", books, 64);
    icon(
        "Schedario",
        [](QPainter &p) {
            drawer(p, QRectF(6, 20, 52, 40));
            card(p, QRectF(14, 4, 26, 20), -8);
            card(p, QRectF(26, 6, 26, 20), 6);
        },
        64);
    // Writes the splash at 452 by 301 pixels and at 904 by 602 pixels.
    splash(1);
    splash(2);
    return 0;
}
