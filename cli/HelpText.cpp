#include "cli/HelpText.h"

namespace cli {

std::string_view HelpText() {
    return R"(Aufruf: volutrak-cli [-C VERZEICHNIS] BEFEHL [ARGUMENTE] [OPTIONEN]

Der Katalog der Datenträger auf der Kommandozeile. Der Katalog ist das Programm-
verzeichnis (wie beim Katalogprogramm), -C VERZEICHNIS nennt ein anderes.

Befehle:
  drives
      Die Laufwerke: LAUFWERK:<TAB>ART<TAB>BEZEICHNUNG<TAB>VERZEICHNIS,
      ART ist removable, fixed, cdrom oder remote.
  list
      Die Datenträger nach Bezeichnung sortiert:
      BEZEICHNUNG<TAB>LAUFWERK:<TAB>VERZEICHNISSE<TAB>DATENDATEI<TAB>BEMERKUNG
  add LAUFWERK: BEZEICHNUNG [--remark TEXT] [--descriptions yes|no]
      Liest das Laufwerk als neuen Datenträger ein. Die Bezeichnung hat höchstens
      31 Byte, die Bemerkung höchstens 206 Byte. --descriptions yes übernimmt die
      Texte von FILES.BBS, DIRINFO.TXT und FILE_ID.DIZ als Bemerkungen
      (Vorgabe: no).
  tree BEZEICHNUNG
      Alle Einträge des Datenträgers in der Reihenfolge der Datendatei:
      PFAD<TAB>GRÖSSE<TAB>DATUM<TAB>ZEIT<TAB>ATTRIBUTE (RHSDA)
  remarks BEZEICHNUNG
      Alle Bemerkungen des Datenträgers: PFAD<TAB>TEXT, davor die Bemerkung
      zum Datenträger selbst als LAUFWERK:<TAB>TEXT.
  search BEGRIFF [--files|--dirs|--both|--remarks] [--word] [--case]
         [--media BEZEICHNUNG,...]
      Sucht auf allen (oder den genannten) Datenträgern in Dateinamen,
      Verzeichnisnamen, beiden (Vorgabe) oder Bemerkungen:
      DATENTRÄGER<TAB>PFAD je Fundstelle. --word findet nur ganze Wörter,
      --case beachtet die Groß-/Kleinschreibung (nur bei Bemerkungen).

Eine Bezeichnung trifft zuerst genau, sonst ohne Unterschied von Groß- und
Kleinbuchstaben (a-z, A-Z). In Bemerkungen stehen \\, \t, \r und \n für
Backslash, Tabulator und Zeilenumbruch; Steuerzeichen in Namen erscheinen als ?.

Rückgabewerte: 0 Erfolg, 1 Suchbegriff nicht gefunden, 2 falscher Aufruf,
3 Fehler im Katalog (die Meldung steht auf der Standardfehlerausgabe), auch
wenn vorher Zeilen ausgegeben wurden: eine Suche, die eine Datendatei nicht
ganz lesen kann, gibt die Fundstellen des lesbaren Teils aus und endet mit 3.
Laufwerkszuordnungen, die nicht verwendet werden können, meldet jeder Aufruf
mit einer Zeile auf der Standardfehlerausgabe.
)";
}

} // namespace cli
