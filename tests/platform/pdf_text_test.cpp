#include "platform/pdf_text.h"
#include "ui/report_printer.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "support/child_process.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/pdf_text.h"

#include <algorithm>
#include <optional>

namespace {

// The characters the CJK fonts share with a radical, as a sheet prints them; the font
// draws ⼾ as 户 and ⺕ as 彐, which Unicode equates with other ideographs.
const QString kLine = QStringLiteral("2026年12月14日 金额 人民币 角 一 胶体金法 用户 账户 客户 彐");
// Digits and "…" after a Latin, Greek or Cyrillic letter, which the CJK fonts draw with glyphs
// that no character of theirs maps to.
const QString kLettersAndDigits = QStringLiteral("补体C3校准品 维生素B12 载脂蛋白A1 HbA1c CA19-9 α1 б2 ABC…");

QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

const QString kBoldLine = QStringLiteral("日月用户");

// A page of two lines in two faces, as Qt's PDF writer makes it: two ToUnicode maps.
QByteArray QtPdf(const QString& line = kLine, const QString& boldLine = kBoldLine) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    painter.drawText(QPointF(100, 300), line);
    painter.setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 12, QFont::Bold));
    painter.drawText(QPointF(100, 600), boldLine);
    painter.end();
    return buffer.data();
}

// The update of `pdf`, read in pieces of `piece` bytes.
QByteArray UpdateOf(const QByteArray& pdf, qsizetype piece) {
    UnifiedTextUpdate update;
    for (qsizetype at = 0; at < pdf.size(); at += piece)
        update.take(QByteArrayView(pdf).sliced(at, std::min(piece, pdf.size() - at)));
    return update.finish();
}

QByteArray Cmap(const QByteArray& sections) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           sections + "endcmap\nend\nend\n";
}

}  // namespace

class PdfTextTest : public QObject {
    Q_OBJECT

private slots:
    // Radicals and strokes turn into their ideographs, Extension A look-alikes of the
    // printing font into the ideograph it draws; any other character stays.
    void printedIdeograph_data() {
        QTest::addColumn<uint>("character");
        QTest::addColumn<uint>("ideograph");
        QTest::newRow("Kangxi moon") << 0x2F49u << 0x6708u;
        QTest::newRow("Kangxi one, first of the block") << 0x2F00u << 0x4E00u;
        QTest::newRow("CJK radical civilian") << 0x2EA0u << 0x6C11u;
        QTest::newRow("CJK radical simplified horn") << 0x2EC6u << 0x89D2u;
        QTest::newRow("inside a listed run") << 0x2EBFu << 0x8279u;
        QTest::newRow("beyond the BMP") << 0x2E87u << 0x20628u;
        QTest::newRow("CJK stroke") << 0x31D2u << 0x4E3Fu;
        QTest::newRow("unassigned gap") << 0x2E9Au << 0x2E9Au;
        QTest::newRow("Kangxi door, drawn as 户") << 0x2F3Eu << 0x6237u;
        QTest::newRow("CJK radical snout, drawn as 彐") << 0x2E95u << 0x5F50u;
        QTest::newRow("戶, a glyph of its own") << 0x6236u << 0x6236u;
        QTest::newRow("look-alike of 胶") << 0x3B35u << 0x80F6u;
        QTest::newRow("Extension A of its own") << 0x3400u << 0x3400u;
        QTest::newRow("ideograph") << 0x80F6u << 0x80F6u;
        QTest::newRow("digit") << uint('2') << uint('2');
    }
    void printedIdeograph() {
        QFETCH(uint, character);
        QFETCH(uint, ideograph);
        QCOMPARE(uint(PrintedIdeograph(character)), ideograph);
    }

    void unifiedToUnicodeMap_data() {
        QTest::addColumn<QByteArray>("cmap");
        QTest::addColumn<QByteArray>("expected");
        // The codes (glyphs) stay; only what they read as changes.
        QTest::newRow("single characters") << Cmap("2 beginbfchar\n<0005> <2F49>\n<2F49> <0031>\nendbfchar\n")
                                           << Cmap("2 beginbfchar\n<0005> <6708>\n<2F49> <0031>\nendbfchar\n");
        QTest::newRow("range as a list")
            << Cmap("1 beginbfrange\n<0001> <0004> [<0032> <2F47> <2EA0> <5E01>]\nendbfrange\n")
            << Cmap("1 beginbfrange\n<0001> <0004> [<0032> <65E5> <6C11> <5E01>]\nendbfrange\n");
        // 一 and 丨 do not follow each other, so the consecutive range must become a list.
        QTest::newRow("consecutive range of radicals")
            << Cmap("2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0012> <2EFF>\nendbfrange\n")
            << Cmap("2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0012> [<2EFF> <4E00> <4E28>]\nendbfrange\n");
        QTest::newRow("beyond the BMP as a surrogate pair") << Cmap("1 beginbfchar\n<0007> <2E87>\nendbfchar\n")
                                                            << Cmap("1 beginbfchar\n<0007> <D841DE28>\nendbfchar\n");
        QTest::newRow("both kinds of section")
            << Cmap("1 beginbfchar\n<0003> <2FA6>\nendbfchar\n1 beginbfrange\n<0001> <0002> <0030>\nendbfrange\n")
            << Cmap("1 beginbfchar\n<0003> <91D1>\nendbfchar\n1 beginbfrange\n<0001> <0002> <0030>\nendbfrange\n");
        // Nothing to change, or nothing that can be read: the same bytes, spacing and all.
        const QByteArray plain = Cmap("1 beginbfrange\n<0001>  <0003> [<0032> <5E74> <989D>]\nendbfrange\n");
        QTest::newRow("no radical") << plain << plain;
        const QByteArray broken = Cmap("1 beginbfchar\n<0005> <2F49\nendbfchar\n");
        QTest::newRow("unreadable section") << broken << broken;
        QTest::newRow("not a cmap") << QByteArray("<2F49>") << QByteArray("<2F49>");
        // Ranges no font of the program's writes, too long to list: left as they are.
        const QByteArray longest = Cmap("1 beginbfrange\n<0000000000000000> <7FFFFFFFFFFFFFFF> <2F49>\nendbfrange\n");
        QTest::newRow("range of 2^63 codes") << longest << longest;
        const QByteArray beyond = Cmap("1 beginbfrange\n<8000000000000000> <FFFFFFFFFFFFFFFF> <2F49>\nendbfrange\n");
        QTest::newRow("range of codes past 63 bits") << beyond << beyond;
    }
    void unifiedToUnicodeMap() {
        QFETCH(QByteArray, cmap);
        QFETCH(QByteArray, expected);
        QCOMPARE(UnifiedToUnicodeMap(cmap), expected);
    }

    // A sheet printed to PDF reads back with the characters it shows, and the rewritten
    // file is still the owner's alone.
    void printedSheetReadsBackItsText_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("ideographs drawn as radicals") << kLine;
        QTest::newRow("digits after letters") << kLettersAndDigits;
    }
    void printedSheetReadsBackItsText() {
        QFETCH(QString, line);
        const ScopedFileMask mask(022);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        ReportGrid grid;
        grid.reset(1, 1);
        grid.setColumnWidth(1, 900);
        grid.setRowHeight(1, 60);
        grid.setFontSize(1, 1, 1, 1, 24);
        grid.setText(1, 1, line);
        ReportPrinter printer(grid);
        QVERIFY(printer.printToPdf(pdf));
        QCOMPARE(PdfText(pdf), line);
        QCOMPARE(ModeOf(pdf), 0600);
    }

    // Any print job that ends in a PDF file (a label, a print dialog's file) is mended the same way.
    void printJobToPdfFile() {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("label.pdf")));
        QVERIFY(PrintsToPdfFile(printer));
        QVERIFY(PrintToPdfFile(printer, [](QPagedPaintDevice& device) {
            QPainter painter(&device);
            painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
            painter.drawText(QPointF(100, 300), kLine);
            painter.setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 12, QFont::Bold));
            painter.drawText(QPointF(100, 600), QStringLiteral("日月用户"));
            return painter.end();
        }));
        QCOMPARE(PdfText(printer.outputFileName()), kLine + QStringLiteral(" 日月用户"));
        QCOMPARE(PdfReaderComplaints(printer.outputFileName()), QString());
        QFile file(printer.outputFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(PdfTableFaults(file.readAll()), QStringList());
    }

    // A PDF printed over an older file replaces it only once it is whole: a print that is
    // refused or fails part-way is told with the system's reason and leaves the older file
    // byte for byte as it was, with nothing of the new one beside it.
    void aPdfNotWrittenWholeLeavesTheOlderFileAsItWas_data() {
        QTest::addColumn<qint64>("room");         // the most a file may grow to; 0: no limit; -1: what Qt writes
        QTest::addColumn<bool>("otherAccounts");  // the older one is another account's, in a shared folder
        QTest::addColumn<QString>("reason");      // empty: printed
        QTest::newRow("over an older PDF") << qint64(0) << false << QString();
        QTest::newRow("a full disk over an older PDF") << qint64(2000) << false << QStringLiteral("文件太大");
        QTest::newRow("a full disk once the pages are written, as the maps follow")
            << qint64(-1) << false << QStringLiteral("文件太大");
        QTest::newRow("another account's PDF in a shared folder")
            << qint64(0) << true << QStringLiteral("不允许的操作");
    }
    void aPdfNotWrittenWholeLeavesTheOlderFileAsItWas() {
        QFETCH(qint64, room);
        QFETCH(bool, otherAccounts);
        QFETCH(QString, reason);
        const QByteArray older = "%PDF-1.4 上一次打印的报表";
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("报表.pdf"));
        std::optional<OtherAccountsFile> others;
        if (otherAccounts) {
            others.emplace(dir.path(), QStringLiteral("报表.pdf"), older);
            if (!others->ready()) QSKIP(OtherAccountsFile::kCannot);
            path = others->path();
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        const auto paint = [](QPagedPaintDevice& device) {
            QPainter painter(&device);
            painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
            painter.drawText(QPointF(100, 300), kLine);
            return painter.end();
        };
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (room < 0) {
            // Room for every byte Qt writes, up to its end of file, and for none of the update.
            printer.setOutputFileName(dir.filePath(QStringLiteral("whole.pdf")));
            QVERIFY(PrintToPdfFile(printer, paint));
            QFile whole(printer.outputFileName());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const QByteArray written = whole.readAll();
            room = written.indexOf("%%EOF\n") + 6;
            QVERIFY(room > 6 && room < written.size());
            whole.remove();
        }
        const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
        printer.setOutputFileName(path);
        const auto print = [&] {
            QString failure;
            const bool printed = PrintToPdfFile(printer, paint, &failure);
            return QStringList{printed ? "printed" : "not printed", failure};
        };
        // A limit on the size of files holds for the whole print, as the user's session sets it;
        // the program lives on to say why.
        const ChildRun run = RunWithFileSizeLimit(room > 0 ? std::optional<qint64>(room) : std::nullopt, print);
        others.reset();
        QVERIFY2(run.lived, qPrintable(run.ending));
        const bool printed = run.said.value(0) == "printed";
        const QString failure = run.said.value(1);
        QCOMPARE(printed, reason.isEmpty());
        QCOMPARE(failure, reason.isEmpty() ? QString() : PdfNotWrittenText(path, reason));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (printed) {
            QCOMPARE(PdfText(path), kLine);
            QCOMPARE(ModeOf(path), 0600);
        } else {
            QCOMPARE(file.readAll(), older);
        }
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // The update reads the PDF in whatever pieces its writer hands over, and the PDF with the
    // update appended reads back as drawn, every object where its tables place it.
    void theUpdateGivesTheTextAsDrawn_data() {
        QTest::addColumn<qsizetype>("piece");
        QTest::addColumn<bool>("lastLineEnded");
        QTest::newRow("whole") << qsizetype(0) << true;
        QTest::newRow("byte by byte") << qsizetype(1) << true;
        QTest::newRow("in pieces of 7") << qsizetype(7) << true;
        QTest::newRow("in pieces of 4096") << qsizetype(4096) << true;
        QTest::newRow("a file whose last line is not ended") << qsizetype(0) << false;
    }
    void theUpdateGivesTheTextAsDrawn() {
        QFETCH(qsizetype, piece);
        QFETCH(bool, lastLineEnded);
        QByteArray pdf = QtPdf();
        if (!lastLineEnded) pdf.chop(1);
        if (piece == 0) piece = pdf.size();
        const QByteArray update = UpdateOf(pdf, piece);
        QVERIFY(!update.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("updated.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf + update);
        file.close();
        QCOMPARE(PdfText(path), kLine + ' ' + kBoldLine);
        QCOMPARE(PdfReaderComplaints(path), QString());
        QCOMPARE(PdfTableFaults(pdf + update), QStringList());
    }

    // A PDF that is not in the form Qt writes, or whose tables do not confirm a map where it
    // was read, gets no update: what was written stays whole, if with radicals in its text.
    void aPdfInAnotherFormGetsNoUpdate_data() {
        QTest::addColumn<QByteArray>("pdf");
        // One map, so that the update of another cannot hide what becomes of it.
        const QByteArray pdf = QtPdf(kLine, QString());
        QCOMPARE(pdf.count("/ToUnicode"), 1);
        QVERIFY(!UpdateOf(pdf, pdf.size()).isEmpty());
        const auto changed = [&pdf](const QByteArray& from, const QByteArray& to) {
            QByteArray other = pdf;
            return other.replace(from, to);
        };
        // The first map: its object number and the line that gives its length.
        const QRegularExpressionMatch map =
            QRegularExpression(QStringLiteral("\n(\\d+) 0 obj\n(<< /Length (\\d+) >>)\n"))
                .match(QString::fromLatin1(pdf));
        QVERIFY(map.hasMatch());
        const qsizetype table = pdf.lastIndexOf("\nxref\n") + 1;
        const qsizetype entries = pdf.indexOf('\n', table + 5) + 1;
        const qsizetype entry = entries + 20 * map.captured(1).toInt();
        QByteArray misplaced = pdf;
        misplaced.replace(entry, 10, QByteArray::number(pdf.mid(entry, 10).toLongLong() + 1).rightJustified(10, '0'));
        QTest::newRow("nothing to unify") << QtPdf(QStringLiteral("ABC 123"), QStringLiteral("年额"));
        QTest::newRow("the table places a map elsewhere") << misplaced;
        const auto lengthOff = [&](int by) {
            return changed(map.captured(2).toLatin1(),
                           "<< /Length " + QByteArray::number(map.captured(3).toInt() + by) + " >>");
        };
        QTest::newRow("a map shorter than its length") << lengthOff(1);
        QTest::newRow("a map longer than its length") << lengthOff(-1);
        QTest::newRow("no table at the end") << pdf.left(table);
        QTest::newRow("cut short in its last line") << pdf.chopped(3);
        QTest::newRow("startxref not at the table") << changed("startxref\n", "startxref\n1");
        QTest::newRow("encrypted") << changed("trailer\n<<\n", "trailer\n<<\n/Encrypt 1 0 R\n");
        QTest::newRow("already updated") << changed("trailer\n<<\n", "trailer\n<<\n/Prev 9\n");
        QTest::newRow("more after the end") << pdf + "1 0 obj\n";
        QTest::newRow("no PDF") << QByteArray("not a PDF");
    }
    void aPdfInAnotherFormGetsNoUpdate() {
        QFETCH(QByteArray, pdf);
        QCOMPARE(UpdateOf(pdf, pdf.size()), QByteArray());
        QCOMPARE(UpdateOf(pdf, 1), QByteArray());
    }
};

QTEST_MAIN(PdfTextTest)
#include "pdf_text_test.moc"
