// The layout saver across two starts of a program: the first saves the
// main window and two tool windows, the second restores them.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace clavo::designlib::qt {
namespace {

QString runProbe(const QString& registryDir, const QString& mode) {
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CLAVO_REGISTRY_DIR", registryDir);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  probe.setProcessEnvironment(env);
  probe.start(DOCK_PROBE_PATH, {mode});
  EXPECT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST(DockSaveProcessTest, GeometryAndTwoToolWindowsComeBackInTheNextProcess) {
  app();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(runProbe(dir.path(), "save"), "");
  EXPECT_EQ(runProbe(dir.path(), "load"),
            "main 100 120 640 480\n"
            "frmPropEdit TfrmPropEdit 10 20 200 300 shown 7\n"
            "frmScriptEditor TfrmScriptEditor 300 40 400 250 hidden 0\n");
}

}  // namespace
}  // namespace clavo::designlib::qt
