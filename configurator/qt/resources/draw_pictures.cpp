// Draws the window's pictures into PNG files: kardiv-draw-pictures <folder> [<windows-folder>].
// The PNGs it wrote are committed beside it and built into the program; run it again after
// changing a drawing. The icon is also written as icon.svg, from the same strokes, for the icon
// theme's scalable size. With a second folder it also writes what the Windows window builds in:
// each picture as a BMP laid on the window's grey (static controls show no transparency) and the
// icon as an ICO in the sizes the shell asks for.
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor Body(48, 52, 60);
const QColor Edge(24, 26, 30);
const QColor Accent(0, 120, 200);

QString windowsFolder;

// An ICO holding the picture at 16, 32, 48 and 64 pixels, each entry a PNG (which every shell
// since Vista reads, and Wine too).
void SaveIcon(const QImage& image, const QString& path) {
    const std::array<int, 4> sizes = {16, 32, 48, 64};
    std::vector<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        pngs.push_back(png);
    }
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size());
    quint32 offset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out << quint8(sizes[i]) << quint8(sizes[i]) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += pngs[i].size();
    }
    for (const QByteArray& png : pngs) {
        out.writeRawData(png.constData(), static_cast<int>(png.size()));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

void SaveForWindows(const QImage& image, const char* name) {
    if (windowsFolder.isEmpty()) {
        return;
    }
    const QString base = windowsFolder + "/" + name;
    if (QString(name) == "icon") {
        SaveIcon(image, base + ".ico");
        return;
    }
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(QColor(205, 205, 205));
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    if (!flat.save(base + ".bmp")) {
        std::fprintf(stderr, "cannot write %s.bmp\n", qPrintable(base));
    }
}

void Save(const QString& folder, const char* name, QSize size,
          const std::function<void(QPainter&, QSize)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, size);
    p.end();
    const QString path = folder + "/" + name + ".png";
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    SaveForWindows(image, name);
}

void Backdrop(QPainter& p, QSize s) {
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor(236, 238, 242));
    sky.setColorAt(1, QColor(196, 200, 208));
    p.fillRect(QRect(QPoint(), s), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(90, s.height() - 58, s.width() - 180, 34));
}

void ModelName(QPainter& p, const QRectF& area, const char* name) {
    QFont f("DejaVu Sans");
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(230, 232, 236));
    p.drawText(area, Qt::AlignCenter, name);
}

void Card(QPainter& p, const QRectF& r, qreal angle) {
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF card(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    QLinearGradient face(card.topLeft(), card.bottomRight());
    face.setColorAt(0, QColor(250, 250, 252));
    face.setColorAt(1, QColor(210, 226, 240));
    p.setPen(QPen(QColor(120, 130, 140), 1.5));
    p.setBrush(face);
    p.drawRoundedRect(card, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(
        QRectF(card.left(), card.top() + card.height() * 0.18, card.width(), card.height() * 0.2));
    p.restore();
}

// A swipe reader seen from the front: a long body with the card slot along its top.
void SwipeReader(QPainter& p, QSize s) {
    Backdrop(p, s);
    const QRectF body(70, 120, 500, 130);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, Body.lighter(140));
    shade.setColorAt(1, Body);
    p.setPen(QPen(Edge, 2));
    p.setBrush(shade);
    p.drawRoundedRect(body, 26, 26);
    p.setBrush(Edge);
    p.drawRoundedRect(QRectF(90, 112, 460, 16), 6, 6);
    Card(p, QRectF(250, 28, 190, 120), -4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(QPointF(530, 150), 7, 7);
    ModelName(p, QRectF(body.left(), 170, body.width(), 50), "VRN-418");
    p.setPen(QPen(QColor(20, 20, 24), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(570, 200), QPointF(628, 240)); // the USB cable
}

// A keyboard with the reader along its top edge.
void KeyboardReader(QPainter& p, QSize s) {
    Backdrop(p, s);
    const QRectF body(40, 110, 560, 150);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, Body.lighter(130));
    shade.setColorAt(1, Body);
    p.setPen(QPen(Edge, 2));
    p.setBrush(shade);
    p.drawRoundedRect(body, 18, 18);
    p.setBrush(Edge);
    p.drawRoundedRect(QRectF(60, 102, 520, 14), 5, 5);
    Card(p, QRectF(300, 20, 180, 112), 3);
    p.setPen(QPen(Edge, 1));
    p.setBrush(QColor(214, 216, 222));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 14; ++col) {
            p.drawRoundedRect(QRectF(62 + col * 37.5, 130 + row * 28, 32, 23), 4, 4);
        }
    }
    p.setBrush(QColor(40, 44, 50, 220));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(220, 234, 200, 26), 6, 6);
    ModelName(p, QRectF(220, 234, 200, 26), "VRK-652");
}

// English mode: a small flag of stripes with a blue canton.
void EnglishMark(QPainter& p, QSize s) {
    const qreal stripe = s.height() / 7.0;
    for (int i = 0; i < 7; ++i) {
        p.fillRect(QRectF(0, i * stripe, s.width(), stripe),
                   i % 2 == 0 ? QColor(200, 30, 45) : QColor(Qt::white));
    }
    p.fillRect(QRectF(0, 0, s.width() * 0.45, stripe * 4), QColor(30, 50, 120));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
}

// Mac mode: the command-key loop sign on a key cap.
void MacMark(QPainter& p, QSize s) {
    p.setPen(QPen(QColor(90, 90, 96), 1));
    p.setBrush(QColor(245, 245, 247));
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 4, 4);
    const qreal c = s.width() / 2.0;
    const qreal r = 2.6;
    const qreal d = 3.4;
    p.setPen(QPen(QColor(30, 30, 34), 1.4));
    p.setBrush(Qt::NoBrush);
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            p.drawEllipse(QPointF(c + sx * (d + r / 2), c + sy * (d + r / 2)), r, r);
        }
    }
    p.drawRect(QRectF(c - d, c - d, 2 * d, 2 * d));
}

// Two arrows in a circle: swap the tracks' order.
void SwapGlyph(QPainter& p, QSize s) {
    const QRectF ring(5, 5, s.width() - 10, s.height() - 10);
    p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 30 * 16, 120 * 16);
    p.drawArc(ring, 210 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    const QPointF a = ring.center() + QPointF(-ring.width() / 2 * 0.866, -ring.height() / 4);
    const QPointF b = ring.center() + QPointF(ring.width() / 2 * 0.866, ring.height() / 4);
    p.drawPolygon(QPolygonF({a + QPointF(-5, -2), a + QPointF(4, -3), a + QPointF(-1, 6)}));
    p.drawPolygon(QPolygonF({b + QPointF(5, 2), b + QPointF(-4, 3), b + QPointF(1, -6)}));
}

void Icon(QPainter& p, QSize s) {
    const qreal k = s.width() / 64.0;
    p.scale(k, k);
    p.setPen(QPen(Edge, 2));
    p.setBrush(Body);
    p.drawRoundedRect(QRectF(4, 34, 56, 24), 8, 8);
    p.setBrush(Edge);
    p.drawRect(QRectF(8, 32, 48, 5));
    Card(p, QRectF(14, 4, 36, 26), -6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(QPointF(50, 46), 3, 3);
}

void SaveSvg(const QString& folder, const char* name, QSize size,
             const std::function<void(QPainter&, QSize)>& draw) {
    QSvgGenerator svg;
    svg.setFileName(folder + "/" + name + ".svg");
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Kardiv"));
    QPainter painter(&svg);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, size);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> [<windows-folder>]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (argc == 3) {
        windowsFolder = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(windowsFolder);
    }
    Save(folder, "I_VRN418", {640, 304}, SwipeReader);
    Save(folder, "I_VRK652", {640, 304}, KeyboardReader);
    Save(folder, "I_EUA", {32, 21}, EnglishMark);
    Save(folder, "I_MAC", {21, 21}, MacMark);
    Save(folder, "SB_Swap", {32, 32}, SwapGlyph);
    Save(folder, "icon", {64, 64}, Icon);
    // The menu entry's icon at the sizes desktops ask the icon theme for.
    for (int size : {16, 24, 32, 48, 128, 256}) {
        Save(folder, qPrintable(QStringLiteral("icon-%1").arg(size)), {size, size}, Icon);
    }
    SaveSvg(folder, "icon", {64, 64}, Icon);
    return 0;
}
