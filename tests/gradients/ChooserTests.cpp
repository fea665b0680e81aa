// The gradient chooser, driven through the gradient files' asking forms as the editor uses them.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>

#include "core/EditingState.h"
#include "gradients/modGRADIENT.h"
#include "gradients/winGradientFiles.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "GradientHelpers.h"

using namespace GradientHelpers;

namespace {

// The chooser as a user meets it: shown, with its list laid out.
winGradientFiles* Shown(QDialog* d) {
  // The cast yields the chooser the test drives. Waiting for exposure gives the list real item
  // rectangles, which ClickRow and the row-colour grab in listing need. A timeout only warns, and
  // the test goes on.
  auto* w = qobject_cast<winGradientFiles*>(d);
  w->show();
  if (!QTest::qWaitForWindowExposed(w, Fixture::kEventLimitMs)) qWarning("chooser not exposed");
  return w;
}

// The row texts from top to bottom, as the list holds them, so a whole listing can be compared in
// one step.
QStringList Rows(const winGradientFiles* w) {
  QStringList rows;
  for (int i = 0; i < w->Listbox1->count(); ++i) rows << w->Listbox1->item(i)->text();
  return rows;
}

// An exact-match search, so "Blue" does not also find "Blue2". A missing row fails the test with
// the name as its message. The click goes to the viewport at the row's centre, because the list's
// items live in viewport coordinates.
void ClickRow(winGradientFiles* w, const QString& name) {
  const QList<QListWidgetItem*> items = w->Listbox1->findItems(name, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(name));
  QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, w->Listbox1->visualItemRect(items.first()).center());
}

// Types the text into the name field; "\b" is Backspace.
void Type(winGradientFiles* w, const QString& keys) {
  // Keys go straight to the name field, wherever the focus is. Each character is sent as its
  // Latin-1 key, so only characters that fit Latin-1 can be typed this way.
  for (const QChar c : keys) {
    if (c == QLatin1Char('\b')) QTest::keyClick(w->inpGname, Qt::Key_Backspace);
    else QTest::keyClick(w->inpGname, c.toLatin1());
  }
}

// "OK Delete" for the buttons that are on.
QString Buttons(const winGradientFiles* w) {
  // OK always comes before Delete. With neither enabled the answer is the empty string, as
  // untitledChoosesNothing expects.
  QStringList on;
  if (w->pbOK->isEnabled()) on << QStringLiteral("OK");
  if (w->pbDelete->isEnabled()) on << QStringLiteral("Delete");
  return on.join(QLatin1Char(' '));
}

// The next control that Tab reaches.
QWidget* NextTab(QWidget* from) {
  // Skips widgets that Tab cannot reach. If no other widget can take the focus, the walk comes
  // back round and answers from itself.
  QWidget* w = from->nextInFocusChain();
  while (w != from && !(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
  return w;
}

// Pasting through Ctrl+V in the field, not by setting its text, sends the pasted text through the
// field's own checks.
void Paste(winGradientFiles* w, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(w->inpGname, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Each slot sets up the settings folder and current gradient, registers the chooser's handler with
// ExpectDialog, then calls Save_Gradient or Load_Gradient. That call shows the chooser modally,
// and the handler drives it from inside the call.
class ChooserTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Each mode's title and label; the window's size and keys; Escape cancels and nothing changes.
  void modes_data() {
    // One row for each mode: save allows typing a name, open takes it from the list.
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("save") << true << "Save Gradient" << "Save as";
    QTest::newRow("open") << false << "Open Gradient" << "Open";
  }
  void modes() {
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, label);
    // Set beforehand so the check after Escape can show that cancelling leaves the flag untouched.
    modGRADIENT::Gradient_Changed = true;
    // The handler must be registered before the command runs, because the modal chooser blocks
    // until the handler closes it.
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      QCOMPARE(w->windowTitle(), title);
      QCOMPARE(w->lbl->text(), label);
      QCOMPARE(w->size(), QSize(220, 390));
      // There is no close button, so Escape, Cancel or OK are the only ways out.
      QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
      QVERIFY(w->isModal());
      // The list is loaded after the window's open step: the current gradient stays chosen.
      QCOMPARE(w->inpGname->text(), QStringLiteral("Spectrum"));
      QCOMPARE(Buttons(w), QStringLiteral("OK"));
      QCOMPARE(w->inpGname->isReadOnly(), !save);
      QCOMPARE(w->pbOK->isDefault(), true);
      QCOMPARE(NextTab(w->inpGname), w->Listbox1);
      QCOMPARE(NextTab(w->Listbox1), w->pbOK);
      QCOMPARE(NextTab(w->pbOK), w->pbCancel);
      QCOMPARE(NextTab(w->pbCancel), w->pbDelete);
      // Escape pressed in the name field cancels the whole chooser.
      QTest::keyClick(w->inpGname, Qt::Key_Escape);
      QVERIFY(w->isHidden());
    });
    if (save) modGRADIENT::Save_Gradient(true);
    else modGRADIENT::Load_Gradient(true);
    // After a cancel, the answer still holds the current name, and the seven-stop gradient is
    // unchanged.
    QVERIFY(modMAIN::Dialog_Cancel);
    QCOMPARE(modMAIN::Dialog_Answer, QStringLiteral("Spectrum"));
    QVERIFY(modGRADIENT::Gradient_Changed);
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Spectrum"));
    QCOMPARE(modGRADIENT::Gradient.size(), size_t(7));
  }

  // Letters of either case, digits and underscore are kept. Hyphen, full stop, asterisk, blank and
  // slash are dropped, while the allowed keys around them stay.
  void keyFilter_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters, digit, underscore") << "aZ7_" << "aZ7_";
    QTest::newRow("lower case kept") << "ab" << "ab";
    QTest::newRow("hyphen") << "x-" << "x";
    QTest::newRow("full stop") << ".x" << "x";
    QTest::newRow("asterisk") << "*" << "";
    QTest::newRow("blank") << "a b" << "ab";
    QTest::newRow("slash") << "/" << "";
    QTest::newRow("backspace") << "ab\b" << "a";
  }
  void keyFilter() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    // With no current gradient file the field opens empty, so its text is exactly what the keys
    // produce.
    modGRADIENT::Gradient_Path.reset();
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      Type(w, keys);
      QCOMPARE(w->inpGname->text(), text);
      QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    });
    modGRADIENT::Save_Gradient(true);
  }

  // Text pasted into the name field is checked like typed keys; characters of a listed name placed
  // there by hand may stay while it is edited.
  void pasteChecked() {
    // A file whose name has a blank, a character the field refuses when typed or pasted.
    WriteSetting(QStringLiteral("my grad.Gradient"), "0,0,0\n");
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      w->inpGname->clear();
      // A paste with any refused character brings in nothing: "../x" leaves the field empty,
      // although "x" on its own would pass.
      Paste(w, QStringLiteral("../x"));
      QCOMPARE(w->inpGname->text(), QString());
      Paste(w, QStringLiteral("ok_1"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("ok_1"));
      // Choosing the row puts the name, blank included, into the field. Editing with Backspace
      // keeps the blank, but pasting a blank is still refused.
      ClickRow(w, QStringLiteral("my grad"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("my grad"));
      Type(w, QStringLiteral("\b"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("my gra"));
      Paste(w, QStringLiteral("/"));
      Paste(w, QStringLiteral(" "));
      QCOMPARE(w->inpGname->text(), QStringLiteral("my gra"));
      Type(w, QStringLiteral("d"));
      // Return acts as OK and saves over the chosen file.
      QTest::keyClick(w->inpGname, Qt::Key_Return);
    });
    modGRADIENT::Save_Gradient(true);
    QVERIFY(!modMAIN::Dialog_Cancel);
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("my grad"));
    // Eight line ends are the header line plus the current gradient's seven stops, so the one-line
    // file was overwritten.
    QCOMPARE(Fixture::ReadFile(GradientFile(QStringLiteral("my grad.Gradient"))).count('\n'), 8);
  }

  // The gradient files of the settings folder, by name up to the first ".", sorted; the current one
  // chosen; rows alternately white and light blue.
  void listing() {
    // Only names containing ".Gradient" with that exact case are listed, so "A.Gradient.old"
    // appears but "lower.gradient" and "Config.INI" do not. Each entry is cut at its first ".", so
    // "Warm.Light.Gradient" lists as "Warm".
    for (const char* name : {"Blue.Gradient", "alpha.Gradient", "Config.INI", "Warm.Light.Gradient", "A.Gradient.old",
                             "lower.gradient"})
      WriteSetting(QString::fromLatin1(name), "0,0,0\n");
    // A folder with a gradient name is listed like a file; unreadableChoice shows what opening it
    // does.
    QVERIFY(QDir().mkdir(GradientFile(QStringLiteral("Dir.Gradient"))));
    // Makes Blue the current gradient, so its row, index 2 of the sorted list, is the chosen one.
    modGRADIENT::Get_Gradient_Path(QStringLiteral("Blue"));
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      QCOMPARE(Rows(w), QStringList({"A", "alpha", "Blue", "Dir", "Spectrum", "Warm"}));
      QCOMPARE(w->ListIndex(), 2);
      QCOMPARE(w->inpGname->text(), QStringLiteral("Blue"));
      // The insertion point sits at the end of "Blue" (4 characters), with nothing selected, so
      // typing adds to the name.
      QCOMPARE(w->inpGname->cursorPosition(), 4);
      QVERIFY(!w->inpGname->hasSelectedText());
      QCOMPARE(w->focusWidget(), w->inpGname);
      QCOMPARE(Buttons(w), QStringLiteral("OK Delete"));
      // Row 2 is skipped because the chosen row is drawn highlighted. Each pixel is sampled near
      // the row's right edge, away from its text, and scaled by the device pixel ratio. OR-ing in
      // the alpha byte compares colour only.
      const QImage list = w->Listbox1->viewport()->grab().toImage();
      for (int row : {0, 1, 3, 4}) {
        const QRect r = w->Listbox1->visualItemRect(w->Listbox1->item(row));
        const QRgb expected = (row & 1) ? qRgb(0xEC, 0xF3, 0xFE) : qRgb(0xFF, 0xFF, 0xFF);
        const qreal ratio = list.devicePixelRatio();
        QCOMPARE(list.pixel(int((r.right() - 2) * ratio), int(r.center().y() * ratio)) | 0xFF000000u, expected);
      }
      QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    });
    modGRADIENT::Save_Gradient(true);
  }

  // Without a file of the current name nothing is chosen, and neither OK nor Delete is on.
  void untitledChoosesNothing() {
    // No current gradient file, so no row can match the name.
    modGRADIENT::Gradient_Path.reset();
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      QCOMPARE(w->ListIndex(), -1);
      QCOMPARE(w->inpGname->text(), QString());
      QCOMPARE(Buttons(w), QString());
      // Return with an empty name does nothing, and the chooser stays open.
      QTest::keyClick(w->inpGname, Qt::Key_Return);
      QVERIFY(w->isVisible());
      QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    });
    modGRADIENT::Save_Gradient(true);
    QVERIFY(modMAIN::Dialog_Cancel);
  }

  // Delete follows the clicked row's exact name, never for "Spectrum".
  void deleteFollowsTheRow() {
    WriteSetting(QStringLiteral("Blue.Gradient"), "0,0,0\n");
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      ClickRow(w, QStringLiteral("Blue"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("Blue"));
      QCOMPARE(Buttons(w), QStringLiteral("OK Delete"));
      // "Blue2" matches no row, so Delete turns off. Backspace restores the exact name and turns
      // it on again.
      Type(w, QStringLiteral("2"));
      QCOMPARE(Buttons(w), QStringLiteral("OK"));
      Type(w, QStringLiteral("\b"));
      QCOMPARE(Buttons(w), QStringLiteral("OK Delete"));
      // Spectrum can be chosen and opened, but never deleted.
      ClickRow(w, QStringLiteral("Spectrum"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("Spectrum"));
      QCOMPARE(Buttons(w), QStringLiteral("OK"));
      QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    });
    modGRADIENT::Save_Gradient(true);
  }

  // Delete asks first; "Yes" removes the file at once, and Cancel afterwards does not bring it back.
  void deleteAsksAndRemoves() {
    WriteSetting(QStringLiteral("Blue.Gradient"), "0,0,0\n");
    const QString blue = GradientFile(QStringLiteral("Blue.Gradient"));
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      ClickRow(w, QStringLiteral("Blue"));
      // The first alert is answered "No", so the file and its row both stay.
      QTest::mouseClick(w->pbDelete, Qt::LeftButton);
      QVERIFY(QFile::exists(blue));
      QCOMPARE(Rows(w), QStringList({"Blue", "Spectrum"}));
      QTest::mouseClick(w->pbDelete, Qt::LeftButton);
      QVERIFY(!QFile::exists(blue));
      // The caller's name is still listed, so it is chosen again.
      QCOMPARE(Rows(w), QStringList({"Spectrum"}));
      QCOMPARE(w->ListIndex(), 0);
      QCOMPARE(w->inpGname->text(), QStringLiteral("Spectrum"));
      QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    });
    // The alerts are answered in the order they are registered: "No" for the first Delete, "Yes"
    // for the second.
    const QString question = QStringLiteral("Delete the Gradient named 'Blue'?");
    Fixture::ExpectAlert(question, QStringLiteral("Are you sure?"), QStringLiteral("No"), {"Yes", "No"});
    Fixture::ExpectAlert(question, QStringLiteral("Are you sure?"), QStringLiteral("Yes"));
    modGRADIENT::Save_Gradient(true);
    QVERIFY(modMAIN::Dialog_Cancel);
    // Cancelling after a delete still answers the current name and does not restore the deleted
    // file.
    QCOMPARE(modMAIN::Dialog_Answer, QStringLiteral("Spectrum"));
    QVERIFY(!QFile::exists(blue));
  }

  // OK hands back the typed name, which is then saved under it.
  void okHandsBackTheName() {
    modGRADIENT::Gradient_Changed = true;
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      w->inpGname->clear();
      Type(w, QStringLiteral("my_Grad2"));
      QTest::keyClick(w->inpGname, Qt::Key_Return);
    });
    modGRADIENT::Save_Gradient(true);
    QVERIFY(!modMAIN::Dialog_Cancel);
    // The answer is the file name, with ".Gradient" appended to the typed name.
    QCOMPARE(modMAIN::Dialog_Answer, QStringLiteral("my_Grad2.Gradient"));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("my_Grad2"));
    QVERIFY(!modGRADIENT::Gradient_Changed);
    // Saving writes the current gradient, Spectrum here, so the new file matches Spectrum's byte
    // for byte.
    QCOMPARE(Fixture::ReadFile(GradientFile(QStringLiteral("my_Grad2.Gradient"))),
             Fixture::ReadFile(GradientFile(QStringLiteral("Spectrum.Gradient"))));
  }

  // In open mode the name comes from the list; the chosen file becomes the current gradient.
  void openChosen() {
    // The header "1,20,30" sets the style and the two centre values, and each following line is
    // one stop, position then colour.
    WriteSetting(QStringLiteral("Blue.Gradient"), "1,20,30\n0:&h0000FF\n100:&hFFFFFF\n");
    modGRADIENT::Gradient_Changed = true;
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      // In open mode the field is read-only, so neither the letter nor the Backspaces change it.
      Type(w, QStringLiteral("x\b\b"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("Spectrum"));
      ClickRow(w, QStringLiteral("Blue"));
      QCOMPARE(w->inpGname->text(), QStringLiteral("Blue"));
      QTest::mouseClick(w->pbOK, Qt::LeftButton);
    });
    QVERIFY(modGRADIENT::Load_Gradient(true));
    QVERIFY(!modMAIN::Dialog_Cancel);
    QCOMPARE(modGRADIENT::Gradient_style, 1);
    QCOMPARE(modGRADIENT::gradient_cx, 20);
    QCOMPARE(modGRADIENT::gradient_cy, 30);
    QCOMPARE(Stops(), QStringLiteral("0:0000FF,100:FFFFFF"));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Blue"));
    // Loading does not say whether the gradient differs from its file.
    QVERIFY(modGRADIENT::Gradient_Changed);
  }

  // A chosen gradient that cannot be read is reported; the current gradient and its file stay.
  void unreadableChoice_data() {
    // Each row names a listed entry that cannot be loaded, with the reason the error message must
    // give.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "Warm" << "The file does not exist.";
    QTest::newRow("folder") << "Dir" << "It is a folder.";
    QTest::newRow("pipe") << "Pipe" << "It is not a file.";
    QTest::newRow("link to a device") << "Device" << "It is not a file.";
    QTest::newRow("larger than any gradient") << "Huge" << "The file is too large (over 8 MB).";
  }
  void unreadableChoice() {
    QFETCH(QString, row);
    QFETCH(QString, reason);
    // Listed as "Warm", though no "Warm.Gradient" exists to open.
    WriteSetting(QStringLiteral("Warm.Light.Gradient"), "0,0,0\n");
    QVERIFY(QDir().mkdir(GradientFile(QStringLiteral("Dir.Gradient"))));
    // A named pipe and a link to a device both have gradient names but are not regular files.
    QCOMPARE(::mkfifo(QFile::encodeName(GradientFile(QStringLiteral("Pipe.Gradient"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), GradientFile(QStringLiteral("Device.Gradient"))));
    // A valid start padded past kMaxGradientFileBytes, so the size limit alone rejects it.
    WriteSetting(QStringLiteral("Huge.Gradient"),
                 "0,0,0\n50:&h000000\n" + QByteArray(modGRADIENT::kMaxGradientFileBytes, 'x'));
    Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [&](QDialog* d) {
      winGradientFiles* w = Shown(d);
      ClickRow(w, row);
      QTest::mouseClick(w->pbOK, Qt::LeftButton);
    });
    // The message fields are joined with "^": the title, the sentence naming the gradient, and the
    // reason.
    Fixture::ExpectMessageBox(QStringLiteral("ERROR^The Gradient '%1' could not be opened.^").arg(row) + reason,
                              QStringLiteral("Ok"));
    // A failed load answers false and keeps the current name and its seven stops.
    QVERIFY(!modGRADIENT::Load_Gradient(true));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Spectrum"));
    QCOMPARE(modGRADIENT::Gradient.size(), size_t(7));
  }
};

PIXMURA_TEST_CLASS(ChooserTests)
#include "ChooserTests.moc"
