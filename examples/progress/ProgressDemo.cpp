// Shows text progress bars counting up: the percentage, the percentage with
// two decimals, a text of the program's own in colours of its own, a text
// colour of its own, and an upright bar.
//
//   progress-demo                      the window, until it is closed
//   progress-demo --render-once FILE   the window drawn once into FILE (PNG)
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/qt/QtTextProgressCtrl.h"

namespace {

struct DemoBar {
  QtTextProgressCtrl* bar;
  int upper;
};

class DemoWindow : public QWidget {
 public:
  DemoWindow() {
    setWindowTitle("Text progress bars");
    auto* rows = new QGridLayout;
    AddRow(rows, "Percentage", 200, [](QtTextProgressCtrl&) {});
    AddRow(rows, "Two decimals", 700, [](QtTextProgressCtrl& b) { b.SetPrecision(2); });
    files_ = AddRow(rows, "Own text and colours", 7, [](QtTextProgressCtrl& b) {
      b.SetBarColor(ProgressRGB(46, 139, 87));
      b.SetBkColor(ProgressRGB(240, 240, 230));
    });
    AddRow(rows, "Own text colour", 100, [](QtTextProgressCtrl& b) {
      b.SetBarColor(ProgressRGB(255, 200, 0));
      b.SetBkColor(ProgressRGB(255, 255, 255));
      b.SetTextColor(ProgressRGB(0, 0, 0));
    });

    auto* upright = new QtTextProgressCtrl(this, Qt::Vertical);
    upright->SetRange32(0, 50);
    upright->setMinimumHeight(120);
    bars_.push_back({upright, 50});

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addLayout(rows);
    left->addStretch();
    layout->addLayout(left, 1);
    layout->addWidget(upright);
    resize(420, 170);
  }

  /// Every bar at the same fraction of its range (0..1).
  void ShowFraction(double fraction) {
    for (const DemoBar& b : bars_) b.bar->SetPos(static_cast<int>(b.upper * fraction));
    ShowFileText();
  }

  /// One step of every bar; a bar at its end starts again.
  void Advance() {
    for (const DemoBar& b : bars_) {
      if (b.bar->GetPos() >= b.upper) {
        b.bar->SetPos(0);
      } else {
        b.bar->StepIt();
      }
    }
    ShowFileText();
  }

 private:
  template <typename Setup>
  QtTextProgressCtrl* AddRow(QGridLayout* rows, const char* label, int upper, Setup setup) {
    const int row = rows->rowCount();
    rows->addWidget(new QLabel(label, this), row, 0);
    auto* bar = new QtTextProgressCtrl(this);
    bar->SetRange32(0, upper);
    bar->SetStep(upper > 50 ? upper / 50 : 1);
    setup(*bar);
    rows->addWidget(bar, row, 1);
    bars_.push_back({bar, upper});
    return bar;
  }

  void ShowFileText() {
    const std::string text = "Copying file " + std::to_string(files_->GetPos()) + " of 7";
    files_->SetWindowText(text.c_str());
  }

  std::vector<DemoBar> bars_;
  QtTextProgressCtrl* files_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options (-platform ...) out first
  QString renderTo;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--render-once" && i + 1 < args.size()) {
      renderTo = args[++i];
    } else {
      std::fprintf(stderr, "usage: progress-demo [--render-once FILE.png]\n");
      return 2;
    }
  }
  DemoWindow window;
  if (!renderTo.isEmpty()) {
    window.ShowFraction(0.5);
    window.show();
    QApplication::processEvents();
    if (!window.grab().toImage().save(renderTo, "PNG")) {
      std::fprintf(stderr, "progress-demo: cannot write %s\n", renderTo.toLocal8Bit().constData());
      return 1;
    }
    return 0;
  }
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.Advance(); });
  timer.start(60);
  window.show();
  return app.exec();
}
