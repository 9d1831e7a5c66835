// SPDX-License-Identifier: MIT
// Build tool: writes the C++ source of windowIconPixels (ui/iconpixels.h) from the rendered PNG
// icons. Usage: makeiconpixels OUTPUT.cpp PNG...
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

// Turns each PNG named after the output path into a constexpr array of 32-bit pixels, then writes
// a table of size and array pairs and the function that hands it out as a span. The images are
// taken one at a time in argument order, and the table keeps that order. The first image that
// cannot be used ends the run with exit code 1.
int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: makeiconpixels OUTPUT.cpp PNG...\n", stderr);
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "makeiconpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by makeiconpixels from the rendered icons; not to be edited.\n"
           "#include \"ui/iconpixels.h\"\n\nnamespace tarvix {\nnamespace {\n";
    QStringList sizes;
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i]))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A file that cannot be read gives a null image, and converting a null image gives null
        // again, so this one test catches it after both steps. The table stores a single size per
        // icon, which is why the sides must be equal.
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "makeiconpixels: %s is no square image\n", argv[i]);
            return 1;
        }
        // Named for its width, as in pixels48 for a 48-pixel icon. Two icons of one width would
        // define the same array twice, and the generated source would not compile.
        const QString name = QStringLiteral("pixels%1").arg(image.width());
        out << "constexpr std::uint32_t " << name << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << (x % 8 == 0 ? "\n    " : " ") << "0x"
                    << QStringLiteral("%1").arg(row[x], 8, 16, QLatin1Char('0')) << "u,";
        }
        out << "\n};\n";
        sizes << QStringLiteral("{%1, %2}").arg(image.width()).arg(name);
    }
    out << "constexpr IconPixels icons[] = {" << sizes.join(QStringLiteral(", "))
        << "};\n} // namespace\n\n"
           "std::span<const IconPixels> windowIconPixels()\n{\n    return icons;\n}\n\n"
           "} // namespace tarvix\n";
    // Flushed before the error is read, since text still in the stream's buffer has not yet met a
    // failure such as a full disk.
    out.flush();
    return file.error() == QFile::NoError ? 0 : 1;
}
