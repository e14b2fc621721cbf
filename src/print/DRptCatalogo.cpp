/*
 * Builds the catalogue's layout: page margins in twips, Arial 8.25 pt as the base font, and the
 * controls of the five bands. The three helpers fill in the fields shared by each kind of control,
 * and the constructor adds the controls to each section at their designed positions. The date,
 * title and query-info labels and the text boxes' columns are left empty here, to be filled
 * through setCaption and setDataField. Pagination and drawing are left to Report.
 */
#include "print/DRptCatalogo.h"

namespace {

// A label starts with no caption and the report's base font, 8.25 pt, which fontOf turns into a
// pixel size of 165 twips.
ReportControl label(const QString &name, QRect rect, Qt::Alignment alignment = Qt::AlignLeft)
{
    ReportControl c;
    c.kind = ReportControl::Kind::Label;
    c.name = name;
    c.rect = rect;
    c.alignment = alignment;
    return c;
}

// A Shape is drawn as a filled black rectangle, so a rect 15 or 25 twips high is a horizontal
// rule, and pagination never cuts through its span.
ReportControl rule(const QString &name, QRect rect)
{
    ReportControl c;
    c.kind = ReportControl::Kind::Shape;
    c.name = name;
    c.rect = rect;
    return c;
}

// The detail's text boxes: 9.75 pt, growing with long texts.
ReportControl textBox(const QString &name, QRect rect, Qt::Alignment alignment = Qt::AlignLeft)
{
    ReportControl c;
    c.kind = ReportControl::Kind::TextBox;
    c.name = name;
    c.rect = rect;
    c.alignment = alignment;
    // At 9.75 pt the pixel size is 195 twips; growing lets layoutBand stretch the box to its
    // wrapped text and push down the controls whose top is at or below its bottom.
    c.canGrow = true;
    c.fontFamily = QStringLiteral("Arial");
    c.fontPoints = 9.75;
    return c;
}

}  // namespace

DRptCatalogo::DRptCatalogo()
{
    ReportWidth = 9650;
    LeftMargin = 850;
    RightMargin = 850;
    TopMargin = 1440;
    BottomMargin = 1440;
    fontFamily = QStringLiteral("Arial");
    fontPoints = 8.25;

    ReportSection &header = section(Band::ReportHeader);
    header.name = QStringLiteral("Section4");
    header.height = 2220;
    ReportControl image;
    image.kind = ReportControl::Kind::Image;
    image.name = QStringLiteral("Image1");
    image.rect = QRect(0, 0, 2268, 700);
    // If the resource cannot be read the image is null, and drawFragment then skips it.
    image.picture = QImage(QStringLiteral(":/search/Image1.png"));
    header.controls << image;
    header.controls << label(QStringLiteral("lblData"), QRect(8504, 200, 1134, 567), Qt::AlignRight);
    ReportControl title = label(QStringLiteral("lblTitolo"), QRect(0, 767, 9638, 567), Qt::AlignHCenter);
    title.fontFamily = QStringLiteral("Comic Sans MS");
    title.fontPoints = 14.25;
    title.bold = true;
    header.controls << title;
    // Its bottom is 1500 + 570 = 2070, above Shape2's top at 2100, so when the query text grows,
    // the rule moves down by the same amount and the header grows taller.
    ReportControl info = label(QStringLiteral("lblQueryInfo"), QRect(0, 1500, 9638, 570));
    info.canGrow = true;
    header.controls << info;
    header.controls << rule(QStringLiteral("Shape2"), QRect(0, 2100, 9638, 25));

    ReportSection &pageHeader = section(Band::PageHeader);
    pageHeader.name = QStringLiteral("Section2");
    // No controls: only 105 twips of blank space, under the top margin on later pages and under
    // the report header on the first.
    pageHeader.height = 105;

    ReportSection &detail = section(Band::Detail);
    detail.name = QStringLiteral("Section1");
    detail.height = 1875;
    detail.controls << rule(QStringLiteral("Shape1"), QRect(0, 100, 9645, 15));
    detail.controls << textBox(QStringLiteral("TextBox6"), QRect(0, 270, 4530, 570));
    // TextBox1 starts where TextBox6 ends (4530), so the two share the first line; TextBox2's top
    // of 840 = 270 + 570 lies right under both, so it moves down by whichever of them grows more.
    detail.controls << textBox(QStringLiteral("TextBox1"), QRect(4530, 270, 5115, 570), Qt::AlignRight);
    detail.controls << textBox(QStringLiteral("TextBox2"), QRect(0, 840, 9645, 570));

    ReportSection &footer = section(Band::PageFooter);
    footer.name = QStringLiteral("Section3");
    footer.height = 1050;
    footer.controls << rule(QStringLiteral("Shape3"), QRect(0, 100, 9638, 25));
    ReportControl label3 = label(QStringLiteral("Label3"), QRect(0, 200, 9638, 400), Qt::AlignHCenter);
    label3.caption = QStringLiteral("Lorvane - risultati ricerca");
    footer.controls << label3;
    ReportControl label4 = label(QStringLiteral("Label4"), QRect(8504, 567, 1140, 300), Qt::AlignRight);
    label4.kind = ReportControl::Kind::PageNumber;
    // Redrawn for each page with its number: on page 3 of 12 this prints "3/12".
    label4.caption = QStringLiteral("%p/%P");
    footer.controls << label4;

    ReportSection &reportFooter = section(Band::ReportFooter);
    reportFooter.name = QStringLiteral("Section5");
    // No controls: in paginate the band only moves the next position down, at most to the footer's
    // top, and never starts a page.
    reportFooter.height = 667;
}
