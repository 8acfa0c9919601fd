#include "PrometheusScrape.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

namespace norr::gui {

std::map<std::string, double> scrapePrometheus(const std::string& text) {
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
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0) samples[line.left(space).toStdString()] = line.mid(space + 1).toDouble();
    }
    return samples;
}

}  // namespace norr::gui
