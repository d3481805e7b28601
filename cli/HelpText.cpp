/*
 * Holds the complete German help as one fixed text. Nothing is filled in at run time, so the text
 * does not follow the code by itself: a new option, output column, default or exit status has to
 * be entered here by hand. The parts that mirror code include the four type names printed by
 * drives, the formats csv and html that export accepts, the default no of --descriptions, and the
 * search options that exclude each other.
 */
#include "cli/HelpText.h"

namespace cli {

// The view refers to a string literal, which lives as long as the program, so callers may keep it
// without copying. The text brings its own final line break, unlike kHelpHint, which has none.
std::string_view HelpText() {
    // A raw literal: backslashes, as in C:\VOLUTRAK or in the list of escapes near the end, are
    // printed as they stand and must not be doubled for the compiler. The text starts right behind
    // the opening parenthesis, so no blank line comes first, and indents and line breaks appear
    // just as typed. A closing parenthesis directly followed by a double quote would end the
    // literal early. Limits such as 31 and 206 bytes are plain characters, not taken from
    // constants, and <TAB> is printed as a word that stands for a real tabulator.
    return R"(Aufruf: volutrak-cli [-C VERZEICHNIS] BEFEHL [ARGUMENTE] [OPTIONEN]
       volutrak-cli --help | --version

Der Katalog der Datenträger auf der Kommandozeile. Der Katalog liegt in
C:\VOLUTRAK (unter Linux ~/.local/share/volutrak/drive_c/VOLUTRAK), wo ihn auch
das Katalogprogramm führt; -C VERZEICHNIS (--catalog) nennt ein anderes
Katalogverzeichnis. -- beendet die Optionen.

Befehle:
  drives
      Die Laufwerke: LAUFWERK:<TAB>ART<TAB>BEZEICHNUNG<TAB>VERZEICHNIS,
      ART ist removable, fixed, cdrom oder remote.
  list [-0|--json]
      Die Datenträger nach Bezeichnung sortiert:
      BEZEICHNUNG<TAB>LAUFWERK:<TAB>VERZEICHNISSE<TAB>DATENDATEI<TAB>BEMERKUNG
  add LAUFWERK: BEZEICHNUNG [--remark TEXT] [--descriptions yes|no]
      Liest das Laufwerk als neuen Datenträger ein. Die Bezeichnung hat höchstens
      31 Byte, die Bemerkung höchstens 206 Byte. --descriptions yes übernimmt die
      Texte von FILES.BBS, DIRINFO.TXT und FILE_ID.DIZ als Bemerkungen
      (Vorgabe: no). Verzeichnisse, die nicht gelesen werden können, werden
      gemeldet und leer gespeichert.
  tree BEZEICHNUNG [-0|--json] [--lower]
      Alle Einträge des Datenträgers in der Reihenfolge der Datendatei:
      PFAD<TAB>GRÖSSE<TAB>DATUM<TAB>ZEIT<TAB>ATTRIBUTE (RHSDA)
  remarks BEZEICHNUNG [-0|--json] [--lower]
      Alle Bemerkungen des Datenträgers: PFAD<TAB>TEXT, davor die Bemerkung
      zum Datenträger selbst als LAUFWERK:<TAB>TEXT.
  search BEGRIFF [--files|--dirs|--both|--remarks] [--word] [--case] [--glob]
         [-c|--count] [-q|--quiet] [--media BEZEICHNUNG,...] [-0|--json] [--lower]
      Sucht auf allen (oder den genannten) Datenträgern in Dateinamen,
      Verzeichnisnamen, beiden (Vorgabe) oder Bemerkungen:
      DATENTRÄGER<TAB>PFAD je Fundstelle. --word findet nur ganze Wörter,
      --case beachtet die Groß-/Kleinschreibung (bei Namen nur mit --glob).
      --glob vergleicht Namen mit einem Muster der Shell (*, ?, [...]); ohne
      --glob gelten * und ? als Text. -c zeigt nur DATENTRÄGER<TAB>ANZAHL,
      -q nichts (nur der Rückgabewert).
  stats [BEZEICHNUNG] [-0|--json]
      Je Datenträger: BEZEICHNUNG<TAB>VERZEICHNISSE<TAB>DATEIEN<TAB>BYTE
      <TAB>NEUESTES DATUM<TAB>ÄLTESTES DATUM
  export BEZEICHNUNG --format csv|html
      Der Baum des Datenträgers mit Größen, Daten und Bemerkungen als
      CSV-Tabelle (RFC 4180) oder als HTML-Seite zum Lesen und Drucken.
  remove BEZEICHNUNG [--force]
      Entfernt den Datenträger (Datendatei und Bemerkungsdatei).
  rename BEZEICHNUNG NEUE-BEZEICHNUNG [--force]
  set BEZEICHNUNG [--drive LAUFWERK:] [--remark TEXT] [--force]
      Ändern Bezeichnung, Laufwerk oder Bemerkung des Datenträgers.
  remark BEZEICHNUNG PFAD [TEXT] [--force]
      Zeigt die Bemerkung eines Eintrags (PFAD wie bei tree; Rückgabewert 1,
      wenn er keine hat) oder setzt sie auf TEXT; ein leerer TEXT entfernt sie.
      Die ändernden Befehle laufen nicht, solange das Katalogprogramm den
      Katalog benutzt (VOLUTRAK.LCK), außer mit --force.
  update BEZEICHNUNG [--drive LAUFWERK:] [--descriptions yes|no]
      Liest den Datenträger neu ein (vom Laufwerk, von dem er eingelesen wurde,
      oder von LAUFWERK:). Bemerkungen bleiben bei den Einträgen mit demselben
      Pfad; die übrigen stehen danach in CDnnnnnn.LOS neben der Datendatei.
      Die Zusammenfassung der Änderungen geht auf die Fehlerausgabe. Läuft
      nie neben dem Katalogprogramm.

Ausgabe: Namen stehen so, wie sie gespeichert sind; --lower zeigt sie klein
wie im Katalogprogramm. -0 beendet jeden Datensatz mit NUL statt einem
Zeilenumbruch und gibt Namen und Texte unverändert als gespeicherte Byte aus
(Felder durch Tabulatoren getrennt). --json gibt je Zeile ein JSON-Objekt aus;
Namen, die kein UTF-8 sind, erscheinen als Codepage 850 und daneben als
"SCHLÜSSEL_hex" mit ihren gespeicherten Byte.

Eine Bezeichnung trifft zuerst genau, sonst ohne Unterschied von Groß- und
Kleinbuchstaben (a-z, A-Z). In Bemerkungen stehen \\, \t, \r und \n für
Backslash, Tabulator und Zeilenumbruch; Steuerzeichen in Namen erscheinen als ?
(außer mit -0 und --json).

Rückgabewerte: 0 Erfolg, 1 Suchbegriff (oder Bemerkung) nicht gefunden,
2 falscher Aufruf, 3 Fehler im Katalog (die Meldung steht auf der
Standardfehlerausgabe), auch wenn das Katalogprogramm den Katalog benutzt und
auch wenn vorher Zeilen ausgegeben wurden: eine Suche, die eine Datendatei
nicht ganz lesen kann, gibt die Fundstellen des lesbaren Teils aus und endet
mit 3. Laufwerkszuordnungen, die nicht verwendet werden können, meldet jeder
Aufruf mit einer Zeile auf der Standardfehlerausgabe.
)";
}

} // namespace cli
