/*
 * Feeds a metrics text to two child processes, first promtool and then a Python parser, and turns
 * the parser's lines into a map. Each child gets the whole text on its standard input, which is
 * then closed so that it sees the end, and has 20 s to finish. Problems are recorded as gtest
 * failures that do not stop the function, so the samples are still returned.
 */
#include "PrometheusScrape.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

namespace norr::gui {

namespace {

// promtool's lint of the text on its standard input: no output and exit code 0 when it has nothing to say.
void checkWithPromtool(const std::string& text) {
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (promtool.isEmpty()) {
        // Recorded as a failure, not a skip; the caller still goes on to the Python parser.
        ADD_FAILURE() << "promtool is not installed (Debian: prometheus); the metrics cannot be checked";
        return;
    }
    QProcess check;
    check.start(promtool, {"check", "metrics"});
    check.write(QByteArray::fromStdString(text));
    check.closeWriteChannel();
    EXPECT_TRUE(check.waitForFinished(20000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.trimmed().isEmpty()) << said.toStdString();
}

}  // namespace

std::map<std::string, double> scrapePrometheus(const std::string& text) {
    checkWithPromtool(text);
    QProcess python;
    // Debian's interpreter, where python3-prometheus-client installs the parser.
    python.start("/usr/bin/python3", {"-c", R"(
import sys
from prometheus_client.parser import text_string_to_metric_families
for family in text_string_to_metric_families(sys.stdin.read()):
    for s in family.samples:
        labels = ",".join('%s="%s"' % kv for kv in sorted(s.labels.items()))
        print("%s{%s} %r" % (s.name, labels, s.value))
)"});
    python.write(QByteArray::fromStdString(text));
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::map<std::string, double> samples;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        // The last space divides series from value, since label values may hold spaces: a{x="1 2"}
        // 3.0 becomes the key a{x="1 2"} with 3. The empty piece after the final newline has no
        // space, gives -1 and is left out.
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0) samples[line.left(space).toStdString()] = line.mid(space + 1).toDouble();
    }
    return samples;
}

}  // namespace norr::gui
