// morvelan-cli: the window's renaming from a terminal, for scripts, SSH sessions and
// folders too large to click through. Same engine, same protocol, same rename back.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "build_config.h"
#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "cli/cli_exit.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "platform/failure.h"

namespace {

// The help text, written to standard output unchanged by fputs, so no character in it is taken as
// a format directive.
constexpr char kHelp[] =
    R"(Aufruf: morvelan-cli BEFEHL [OPTIONEN] [DATEI...]

Benennt viele Dateien eines Ordners um wie der Dateinamen-Editor Selvokari:
dieselben Regeln, dieselben Prüfungen, dasselbe Protokoll (Morvelan.KQ im Ordner
der Dateien), das der Editor und morvelan-cli gleichermaßen zurückbenennen.

Befehle:
  test [OPTIONEN] DATEI...
                          Probelauf: jedes Paar alt → neu, dann die
                          Fehlerzeilen wie im Fehlerfenster des Editors, oder
                          " Ohne Fehler  "
  rename [OPTIONEN] DATEI...
                          erst TEST; bei Fehlern wird nichts umbenannt. Sonst
                          eine Rückfrage, das Protokoll, dann die Umbenennungen
  back [OPTIONEN] [ORDNER]
                          ZURÜCK-BENENNEN aus dem Protokoll des Ordners
                          (Vorgabe: .), neuester Durchgang zuerst; danach wird
                          das Protokoll beiseitegelegt (Copy_N_Morvelan.KQ +
                          Datum)
  protocol [ORDNER]       die Zeilen des Protokolls, wie die Protokollseite sie
                          zeigt

Dateien (test, rename), alle aus einem Ordner; Ordner unter ihnen übersprungen:
  DATEI...                als Argumente
  -0, --null              NUL-getrennte Namen von der Standardeingabe
                          (find -print0; die Reihenfolge bleibt, wie sie kommt)
  -a, --all ORDNER        alle Dateien des Ordners in der Reihenfolge des
                          Ladedialogs; nicht: Namen mit Punkt am Anfang, das
                          Protokoll Morvelan.KQ und seine Kopien
                          Copy_*_Morvelan.KQ*

Optionen wie im Editor (test, rename):
  -s, --skip N            Überspringen: Abstand der Stelle vom Namensende
                          (Vorgabe 4, wie nach Load)
  -l, --from-left         Überspringen von links zählen
  -d, --delete N          N Zeichen an der Stelle löschen ("löschen")
  -i, --insert TEXT       TEXT an der Stelle einfügen ("Zeichen ab Cursor")
  -p, --prefix TEXT       TEXT vor den Namen schreiben
                          ("Vor Dateiname schreiben")
  -k, --keyword WORT      nur wenn WORT an der Stelle steht
                          ("Nur wenn Schlüsselwort")
      --keyword-any-case  das Schlüsselwort ohne Rücksicht auf
                          Groß-/Kleinschreibung
  -S, --search WORT       nur wenn der Name WORT enthält ("Nur wenn Suchwort")
      --search-any-case   das Suchwort ohne Rücksicht auf Groß-/Kleinschreibung
  -r, --replace TEXT      das Suchwort (das rechteste) durch TEXT ersetzen;
                          braucht --search
  -n, --number START      nummerieren ab START (nur Ziffern); schließt --delete,
                          --insert, --keyword und --replace aus
  -f, --fill MUSTER       Füllmuster der Nummer (höchstens 25 Zeichen; Vorgabe:
                          eine 0 je Stelle der Dateianzahl, wie im Editor)
      --no-protocol       (rename) kein Protokoll schreiben wie der Menüpunkt
                          "Rename-Protokoll"; dann lässt sich nichts
                          zurückbenennen
      --chains            Namen tauschen und verketten erlauben: Ketten und
                          Ringtausche (über einen Zwischennamen); schlägt eine
                          Umbenennung fehl, wird der ganze Durchgang
                          zurückgenommen

Weitere Optionen:
  -y, --yes               (rename, back) ohne Rückfrage; ohne Terminal und ohne
                          --yes wird nichts geändert
  -j, --json              (test, rename, back) ein JSON-Objekt je Zeile und
                          Datei ("old", "new", "status", "error"; im Probelauf
                          auch "problems": die Fehler der Datei mit Art und
                          Werten, siehe man morvelan-cli), zuletzt eine
                          Zusammenfassung ("summary": true). Namen, die kein
                          gültiges UTF-8 sind, stehen verlustfrei darin: jedes
                          solche Byte als \udcXX (U+DC80 + Byte, wie Pythons
                          surrogateescape)
      --dry-run           (back) nur zeigen, welche Paare zurückbenannt würden
                          und welche nicht, und warum; nichts wird angefasst
      --last              (back) nur den neuesten Durchgang zurückbenennen; das
                          Protokoll behält die älteren (und nicht
                          Zurückbenanntes)
  -h, --help              diese Hilfe
  -V, --version           die Version
  --                      Ende der Optionen (für Dateinamen mit "-" am Anfang)

Lange Optionen lassen sich abkürzen, solange eindeutig (--pre für --prefix);
kurze lassen sich zusammenfassen (-yj), ihr Wert darf folgen (-s3).

Namen mit Steuerzeichen, Bidi-Steuerzeichen, Bytes, die kein UTF-8 sind,
Anführungszeichen oder " → " stehen in der Textausgabe in Anführungszeichen wie
bei ls: 'a'$'\n''b' (so liest die Shell sie wieder); verlustfrei für Skripte
ist --json.

Strg+C oder SIGTERM beendet rename und back vor der Rückfrage sofort, ohne
etwas zu ändern; danach hält es nach der laufenden Datei an. Das Protokoll
bleibt stimmig, ein weiteres back benennt alles zurück.

Rückgabewerte:
  0  erledigt
  1  TEST hat Fehler gefunden, oder es gab nichts zu tun (oder die Rückfrage
     wurde verneint)
  2  Aufruffehler (unbekannte Option, fehlender Wert, Optionen, die sich
     ausschließen, Dateien aus mehreren Ordnern, keine Rückfrage möglich)
  3  einige Umbenennungen sind fehlgeschlagen, oder der Lauf wurde angehalten
  4  das Protokoll konnte nicht geschrieben werden (rename: nichts wurde
     umbenannt)
  5  die Ausgabe konnte nicht geschrieben werden (Umbenanntes bleibt umbenannt
     und im Protokoll)

Beispiel: morvelan-cli test --prefix 2026_ *.jpg
)";

// Appended to the message of every UsageError before it is printed.
constexpr char kUsageHint[] = " (mehr mit --help)";

// The command's work, with its exit code.
int Run(const std::vector<std::string>& args) {
    // A run over a large folder prints a line for each file: into a pipe or a file in blocks
    // of 64 KiB.
    if (::isatty(STDOUT_FILENO) == 0) {
        // Static because stdout keeps using this buffer until fclose in CloseStandardOutput, after
        // Run has returned; a local array would no longer exist then. 1 << 16 is 65536 bytes.
        // setvbuf has to come before the first write to stdout.
        static char outputBuffer[std::size_t{1} << 16]; // the library sizes its own by the file
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    }
    try {
        // What goes wrong while parsing or running a command is thrown and turned into an exit
        // code by the catch clauses below.
        const CliRequest request = ParseCommandLine(args);
        switch (request.command) {
        case CliCommand::Help:
            std::fputs(kHelp, stdout);
            return kExitDone;
        case CliCommand::Version:
            // One line: the program name, a space, and the build's file version.
            PrintLine(std::string(kProgramName) + " " + build_config::kFileVersion);
            return kExitDone;
        case CliCommand::Test:
            return RunTest(request);
        case CliCommand::Rename:
            // Run installs the interrupt handling only for rename and back, the two commands that
            // change files; test and protocol do not call it here.
            CatchInterrupts();
            return RunRename(request);
        case CliCommand::Back:
            CatchInterrupts();
            return RunBack(request);
        case CliCommand::Protocol:
            return RunProtocol(request);
        }
    } catch (const FileArgumentError& error) {
        PrintNote(error.what());
        return kExitUsage;
    } catch (const UsageError& error) {
        PrintNote(std::string(error.what()) + kUsageHint);
        return kExitUsage;
    } catch (const Failure& error) {
        // The message may hold a path, so it passes through TerminalText before printing; any
        // Failure ends the run with kExitProtocol.
        PrintNote(TerminalText(error.what()));
        return kExitProtocol;
    }
    // Every enumerator above returns, so this is reached only for a command value outside the
    // listed cases.
    return kExitUsage;
}

// Closes the standard output, and says so when anything written to it was lost (a full
// disk, a file system gone): such a run never ends as if all had been shown.
int CloseStandardOutput(int exitCode) {
    // Read before fclose, since the stream may not be queried once closed; this catches a write
    // that failed earlier and whose errno is long gone.
    const bool failedBefore = std::ferror(stdout) != 0;
    // Cleared so that a nonzero errno after fclose comes from the close itself; when only an
    // earlier write failed, errno stays 0 and EIO is reported instead.
    errno = 0;
    if (std::fclose(stdout) != 0 || failedBefore) {
        // The exit code of the run is replaced by kExitOutput, even when the command itself
        // succeeded.
        PrintNote(std::string(kOutputFailed) + IoErrorText(errno != 0 ? errno : EIO));
        return kExitOutput;
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // Dates and times of the protocol by the user's regional settings, as in the window.
    std::setlocale(LC_ALL, "");
    // Every path out of Run, including the help and every error exit, passes through
    // CloseStandardOutput, so buffered output is flushed and its failure reported.
    return CloseStandardOutput(
        Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)));
}
