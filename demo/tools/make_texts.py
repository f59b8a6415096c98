#!/usr/bin/env python3
"""Erzeugt die Textdateien der Demo-Installation von OLBRIX.

Alle Dateien werden in Codepage 437 mit CR LF geschrieben. Aufruf aus einem
beliebigen Verzeichnis:

    python3 demo/tools/make_texts.py

Erzeugt werden (relativ zu demo/):
    MELDUNG/MESSAGES.DTS   Meldungen 1..1299 (Eintragsdatei)
    MELDUNG/FORMGEN.DTS    Meldungen des Formulargenerators 1..100 (Eintragsdatei)
    MELDUNG/hlines.dts     Fenstertitel, Zeile n = Titel n (keine Kommentare)
    MELDUNG/pdoptobx.dts   Menüs (Eintragsdatei)
    MELDUNG/ERRORS.DTS     Fehlertexte, Zeile n = Fehler n (keine Kommentare)
    MELDUNG/HELPIND.DTS    Hilfe-Index
    MELDUNG/QUENTIR.HLP    Hilfetexte für das Hilfeprogramm
    COMMAND.HLP            Hilfe zur Befehlszeile (Eintragsdatei)
    VOQ.DFT                Voreinstellungen (59 Zeilen)

ERRORS.IDX wird nicht erzeugt: OLBRIX baut den Index selbst, wenn er fehlt.
Nach einer Änderung an ERRORS.DTS muss ein vorhandenes ERRORS.IDX gelöscht werden.
"""

import os
import sys

DEMO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MELDUNG = os.path.join(DEMO, "MELDUNG")

# Zeichen, die der Python-Codec für Codepage 437 nicht kennt: die PC-Symbole
# im Bereich unter 0x20. 0x1A (Dateiende unter DOS) und 0x1B (Esc) werden nie benutzt.
EXTRA = {
    "§": 0x15,  # nur als Variantenkennung "§§" in Meldungen und Fehlertexten
    "↑": 0x18,
    "↓": 0x19,
    "►": 0x10,
    "◄": 0x11,
}

MARK = "§§"  # Variantenkennung (zweimal 0x15)


def enc(text):
    out = bytearray()
    for ch in text:
        if ch in EXTRA:
            out.append(EXTRA[ch])
        else:
            out += ch.encode("cp437")
    return bytes(out)


def write_lines(relpath, lines):
    full = os.path.join(DEMO, relpath)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    data = b"".join(enc(line) + b"\r\n" for line in lines)
    with open(full, "wb") as f:
        f.write(data)


def check_entry(text, where):
    """Ein Eintrag darf kein ';' enthalten und bleibt deutlich unter 160 Zeichen."""
    if ";" in text:
        sys.exit(f"{where}: ';' im Text: {text!r}")
    if "\x1a" in text or "\x1b" in text:
        sys.exit(f"{where}: Steuerzeichen im Text")
    if len(text) > 140:
        sys.exit(f"{where}: Text zu lang ({len(text)})")


def place(parts, width):
    """Setzt Wörter an feste Spalten: parts = [(spalte, text), ...]."""
    line = [" "] * width
    for col, word in parts:
        for i, ch in enumerate(word):
            line[col + i] = ch
    return "".join(line).rstrip()


# ---------------------------------------------------------------------------
# Hauptmeldungen (MESSAGES.DTS)
# ---------------------------------------------------------------------------

M = {}

M[1] = "Die zu druckende Datei wurde nicht gefunden !"
M[3] = "Meldung zu lang !"
M[6] = "Weiter"
M[8] = "Ungültiges Datum ! Bitte als TT.MM.JJ eingeben, z. B. 01.02.94."
M[16] = "Fehlerdatei MELDUNG\\ERRORS.DTS nicht gefunden !"
M[27] = "Umbenennen auf ein anderes Laufwerk ist nicht möglich !"
M[28] = "Dateifehler ! Die Aktion konnte nicht ausgeführt werden."
M[29] = "Ungültiger Betrag ! Erlaubt sind nur Ziffern, Komma und Minus."
M[30] = "Der Drucker ist nicht bereit !@Noch einmal versuchen ?"
M[42] = "VOQ: Kommandointerpreter aus OLBRIX aktiv - zurück mit EXIT"
M[43] = "Ungültige Zahl ! Bitte Ziffern und höchstens ein Komma eingeben."
M[44] = "Ungültige Ganzzahl ! Bitte nur Ziffern und ggf. ein Minus eingeben."
M[45] = "Bitte 'ja' oder 'nein' eingeben !"
M[49] = "Bitte eine Taste drücken"
M[59] = "Variablenauswahl wirklich abbrechen ?"
M[60] = "Programm wirklich beenden ?"
M[61] = "Die Änderungen sind nicht gesichert.@Vor dem Beenden sichern ?"
M[71] = "Übertrag"
M[72] = "Druck läuft ... Abbruch mit Esc"
M[73] = "Kommandointerpreter von OLBRIX - zurück zum Programm mit EXIT"
M[75] = "von"
M[77] = "Liste der Dateien:"  # 3. Zeichen 's' = Alt+S
M[78] = "Dateiname:"  # 1. Zeichen 'D' = Alt+D
M[83] = "Textdatei :"
M[85] = "Druckfortschritt:"
M[97] = "Funktion nicht verfügbar !"
M[116] = "Dialog ohne Speichern verlassen ?"
# Untere Bildschirmzeile: 120 links ab Spalte 0, 121 rechtsbündig bis Spalte 79.
# Mausfelder: 0-3 F1, 4-12 Strg+F1, 22-26 Esc, 54-69 Alt+X.
M[120] = place([(0, "F1"), (3, "/"), (5, "Strg+F1"), (13, "="), (15, "Hilfe"),
                (22, "Esc"), (26, "="), (28, "Abbruch")], 40)
M[121] = "Alt+X = Ende  Alt+M = Info"
M[134] = "Änderungen verwerfen und beenden ?"
M[139] = "Übertrag von Seite"
M[143] = "Wählen Sie die@Textdatei aus der@Liste oder geben Sie@ihren Namen ein."
M[149] = "Wählen Sie das@Formular, das Sie@bearbeiten möchten."
M[180] = "OK"
# Antworten Nein / Ja / Abbruch, geschrieben ab Spalte 21: N bei 23, J bei 39, A bei 52.
M[260] = place([(2, "Nein"), (18, "Ja"), (31, "Abbruch")], 40)
M[291] = "Variable wirklich löschen ?"
M[292] = "Formulare stehen im@Verzeichnis FORMULAR@und haben die@Endung .FGN."
M[297] = "Seite"
M[320] = "Makrodateien haben@die Endung .MAC."
M[327] = "Hilfe"  # 2. Zeichen 'i' = Alt+I im Dateifenster
M[335] = "Formular wirklich löschen ?"
M[378] = "MAKRO"  # Kennung bei Aufzeichnung und Wiedergabe, höchstens 5 Zeichen
# Antworten Drucken / Zeigen / Abbruch, ab Spalte 21: D bei 21, Z bei 37, A bei 52.
M[441] = place([(0, "Drucken"), (16, "Zeigen"), (31, "Abbruch")], 40)
M[442] = "Testausdruck drucken oder zeigen ?"
M[454] = "Gesamten Text löschen ?"
M[498] = "Postfach"

# Tastenzeilen (show_menue_line), höchstens 79 Zeichen
M[499] = " Zahl eingeben │ RAND: Randbreite 1-80 │ FONT: Schriftart 1-29 │ Esc Abbruch"
M[503] = " Enter übernehmen │ Esc alte Lage und Größe │ F1 Hilfe"
M[504] = " ↑ ↓ ◄ ► Fenster verschieben"
M[505] = " Fenster mit gedrückter linker Maustaste an die neue Stelle ziehen"
M[506] = " Maustaste loslassen = übernehmen"
M[507] = " Rechte untere Ecke mit gedrückter linker Maustaste ziehen"
M[508] = " ↑ ↓ ◄ ► Fenstergröße ändern"
M[514] = " ↑ ↓ Auswahl │ Bild↑ Bild↓ Pos1 Ende blättern │ Enter übernehmen │ Esc Abbruch"
M[515] = " F1 Hilfe │ Anfangsbuchstabe klein eingeben = Suche │ Alt+X Programmende"
M[516] = " ↑ ↓ Tab Feld wechseln │ Enter nächstes Feld │ F2 übernehmen │ Esc Abbruch"
M[517] = " F1 Hilfe │ Esc schließt das Fenster ohne Rückfrage"
M[518] = " F1 Hilfe │ Strg+F1 Hilfe zum Dialog │ Alt+R alter Wert │ Strg+Y Feld leeren"
M[524] = " F1 Hilfe │ Alt+L letzte Eingabe │ Alt+N nächste Nummer │ Alt+D Datum"
M[527] = " Tab Feld wechseln │ Enter übernehmen │ Esc Abbruch │ Alt+L letzte Namen"
M[528] = " Alt+D Name │ Alt+S Liste │ Alt+O OK │ Alt+I Hilfe │ Alt+A Abbruch"
M[534] = " ↑ ↓ Auswahl │ Bild↑ Bild↓ blättern │ Enter übernehmen │ Esc Abbruch"
M[542] = " F1 Hilfe │ F2 Sichern │ F3 Info │ F4 Neu │ F5 Farbe │ F6 Versetzen │ F7 Zeile"
M[543] = " F8 Löschen │ F9 Druck │ F10 Menü │ Tab Variable │ Strg+F9 Drucker │ Esc Ende"
M[545] = " ↑ ↓ ◄ ► Variable bewegen │ Enter absetzen │ Esc Abbruch │ F1 Hilfe"
M[546] = " ↑ ↓ Zeile wechseln │ Enter prüfen und beenden │ Esc Änderung verwerfen"
M[547] = " Einfg Einfügen/Überschreiben │ Strg+Y leeren │ Alt+R alter Text │ F1 Hilfe"
M[548] = " Strg+E Zeile bearbeiten │ F2 leeren Text übernehmen │ F1 Hilfe"
M[552] = " F1 Hilfe │ F2 Sichern │ F5 Zoom │ F10 Fenster │ Alt+C Ablage │ Esc Ende"
M[557] = " F1 Hilfe │ Strg+Pos1 erstes Feld │ Strg+Ende letztes Feld"
M[558] = " Enter Treiber installieren │ F1 Hilfe │ Alt+M Systeminfo"
M[559] = " Bild↑ Bild↓ Seite wechseln │ F1 Hilfe │ Strg+F1 Hilfe zum Dialog"
M[561] = " F1 Hilfe │ F2 ohne Auswahl verlassen │ Alt+F1 Hilfe-Index"
M[565] = " ◄► bewegen │ Leertaste drehen │ ↓ fallen │ Enter Pause │ +/- Level │ Esc Ende"

M[588] = "Abgebrochen - Taste drücken"
M[589] = "Weiter mit Enter"
M[590] = "Weitere Schriften - bitte Taste drücken"
M[603] = "Zahlbar sofort ohne Abzug."
M[607] = "Kennwort :"
M[614] = "Gutschrift"
M[618] = "Lieferschein"
M[622] = "Rechnung"
M[634] = "Auftragsbestätigung"

# Systeminformation: Werte stehen ab Spalte (Position des ':' in 651) + 13
M[651] = "Freier Arbeitsspeicher :"
M[652] = "Programmteile im EMS   :"
M[653] = "Programmteile im XMS   :"
M[654] = "Freier Plattenplatz    :"
M[655] = "Programmversion        :"
M[656] = "Betriebssystem         :"
M[657] = "Release-Datum          :"
M[658] = "Druckertreiber         :"
M[659] = "Netzwerkbetrieb        :"

M[731] = "Anzeigedauer (ms) :"
M[752] = "Abbruch"  # 1. Zeichen 'A' = Alt+A
M[753] = " OK "  # 2. Zeichen 'O' = Alt+O
M[760] = "Das Formular existiert bereits !@Jetzt löschen und neu anlegen ?"
M[809] = "Angebot"
M[820] = "Name oder Suchmuster :"
M[821] = "An dieser Stelle steht bereits Text !@Variable trotzdem hier absetzen ?"  # auch beim Verschieben
M[822] = "Linker Rand (1-80) :"
M[823] = "Schriftart (1-29) :"
M[846] = "(Programmauslagerung)"

# Druckertreiber anzeigen
M[990] = "Drucker :"
M[991] = "Version :"
M[992] = "Umsetzung :"
M[993] = "Modelle :"
# Namen der Zeichenumsetzung (Font: im Druckertreiber), höchstens 20 Zeichen:
# Modus 0 bis 2 = Meldung 994 bis 996; 997 und 998 sind anders belegt, daher
# stehen Modus 3 und 4 in 999 und 1000.
CONVERSION_NAMES = (994, 995, 996, 999, 1000)
M[994] = "keine"
M[995] = "deutsch (ASCII)"
M[996] = "HP Roman-8"
M[997] = "Diesen Druckertreiber installieren ?"
M[998] = "ESC/P, deutsch"  # Druckerangabe der Systeminformation, höchstens 17 Zeichen
M[999] = "7 Bit, Druckerlinien"
M[1000] = "ASCII, Linien als -"

M[1002] = "Fehlerindex wird erstellt ... Bitte warten !"
for i in range(1, 10):
    M[1010 + i] = f"Makro Umsch+F{i} :"
M[1041] = "Addieren :"
M[1042] = "Subtrahieren :"
M[1043] = "Multiplizieren mit :"
M[1044] = "Dividieren durch :"
M[1070] = "Ungültige Uhrzeit ! Bitte als SS:MM eingeben, z. B. 09:30."
M[1125] = "Eingabe wirklich abbrechen ?"

# Einträge mit Variantenkennung (siehe Kommentar am Dateianfang)
M[1201] = "Dieser Text gilt für OLBRIX" + MARK + "/ZEVI"
M[1202] = "Dieser Text gilt für ein anderes Programm" + MARK + "/DURED/ZEVI"
M[1203] = "Kassenbeleg wird gedruckt ..." + MARK + "/KASSE"
M[1204] = "Ohne Kennung bleibt /DURED einfach Teil des Textes"

MESSAGES_HEADER = [
    "; VOQ - Meldungen (deutsch)",
    "; Eintrag n = Meldung n. Leerzeilen zählen mit, Kommentarzeilen nicht.",
    "; Nach ';' folgt Kommentar - ein Meldungstext kann daher kein ';' enthalten.",
    "; Meldungen 1201-1204 zeigen die Variantenkennung: zwei Zeichen 0x15 und danach",
    "; die Kennungen der VOQ-Programme, für die der Eintrag gilt. OLBRIX übernimmt",
    "; einen Eintrag mit /ZEVI (nur den Text vor der Kennung), nicht aber einen mit",
    "; /DURED oder ohne /ZEVI. Ohne Kennung wird der ganze Eintrag übernommen.",
]


def build_messages():
    for n in CONVERSION_NAMES:
        assert len(M[n]) <= 20, n
    last = max(M)
    lines = list(MESSAGES_HEADER)
    for n in range(1, last + 1):
        text = M.get(n, "")
        check_entry(text, f"Meldung {n}")
        lines.append(text)
    write_lines("MELDUNG/MESSAGES.DTS", lines)


# ---------------------------------------------------------------------------
# Meldungen des Formulargenerators (FORMGEN.DTS)
# ---------------------------------------------------------------------------

# 2 und 3 sind die Beschriftungen im Fenster "Variable" (F3), dahinter Name und
# Bedeutung aus dem Katalog; ist die Variable dort nicht enthalten, stehen 1 und 6
# an deren Stelle. 3 ist zugleich der Kopf des Formulareditors: 3 + Dateiname.
# 4 steht bei F7 oben im Rahmen ab Spalte x2 - 20; höchstens 16 Zeichen, damit
# das Löschen des Hinweises die Fenstermarken rechts oben nicht berührt.
FG = {
    1: "nicht gefunden",
    2: "Variable: ",
    3: "Inhalt: ",
    4: "Zeile bearbeiten",
    5: "Variable",
    6: "unbekannt (nicht im Katalog FORMGEN.CNF)",
}


def build_formgen():
    lines = [
        "; VOQ - Meldungen des Formulargenerators (deutsch)",
        "; Eintrag n = Meldung n (1 bis 100). Leerzeilen zählen mit.",
    ]
    assert len(FG[4]) <= 16 and len(FG[6]) <= 50
    for n in range(1, 101):
        text = FG.get(n, "")
        check_entry(text, f"Formgen-Meldung {n}")
        lines.append(text)
    write_lines("MELDUNG/FORMGEN.DTS", lines)


# ---------------------------------------------------------------------------
# Fenstertitel (hlines.dts): Zeile n = Titel n, ohne Kommentare
# ---------------------------------------------------------------------------

T = {
    11: "Hinweis",
    12: "Eingabe",
    29: "Druckausgabe",
    35: "Fehlermeldung",
    70: "Textdatei laden",
    71: "Textdatei speichern",
    74: "Hilfe-Index",
    99: "Auswahl",
    111: "Zuletzt verwendete Namen",
    142: "Systeminformation",
    148: "Formular löschen",
    149: "Formular bearbeiten",
    150: "Variable",
    151: "Variable einfügen",
    152: "Linker Rand",
    153: "Schriftart",
    154: "Neues Formular",
    155: "Zwischenablage",
    203: "Eingabe",
    219: "Druckertreiber",
    220: "Schriftarten des Druckers",
    221: "Eingabe (mehrere Seiten)",
    222: "Eingabe",
    251: "Kennwort",
    262: "Makrodatei",
    264: "Makrotasten belegen",
    265: "Meldungsfenster im Makro",
    285: "Auswahlliste",
    305: "Testdaten bearbeiten",
}


def build_titles():
    lines = []
    for n in range(1, max(T) + 1):
        text = T.get(n, "")
        if len(text) > 48:
            sys.exit(f"Titel {n} zu lang")
        lines.append(text)
    write_lines("MELDUNG/hlines.dts", lines)


# ---------------------------------------------------------------------------
# Menüs (pdoptobx.dts)
# ---------------------------------------------------------------------------
# Ein Menü: Titel, dann die Optionen; eine Zeile mit '#' schließt es ab.
# Option: (Text, Position des Kennbuchstabens ab 1, Kennung) mit Kennung
# "" (normal), "N" (nicht verfügbar) oder "P" (Kennwort). Vor '&' steht ein
# Leerzeichen, weil das Programm das letzte Zeichen des Textes nicht anzeigt.

MENUS = {
    0: (" System ", 2, [
        ("Programminformation", 1, ""),
        ("Kommandointerpreter (DOS)", 1, ""),
        ("Programm beenden    Alt+X", 10, ""),
        ("Systeminformation   Alt+M", 1, ""),
        ("Zwischenablage", 1, ""),
        ("Voreinstellungen", 1, "P"),
        ("Datensicherung", 1, "N"),
    ]),
    1: (" Formulare ", 2, [
        ("Formular bearbeiten", 10, ""),
        ("Formular anlegen", 10, ""),
        ("Formular löschen", 10, ""),
        ("Testdaten bearbeiten", 1, ""),
    ]),
    # Menü des Formulareditors (F10, popup an Spalte 40): höchstens 32 Zeichen je
    # Punkt, sonst reicht das Fenster über den rechten Bildschirmrand.
    7: (" Formular-Funktionen ", 2, [
        ("Variablenfarben umschalten    F5", 10, ""),
        ("Variable anzeigen             F3", 10, ""),
        ("Variable einfügen             F4", 10, ""),
        ("Variable löschen              F8", 1, ""),
        ("Testdruck                     F9", 1, ""),
        ("Zeile bearbeiten              F7", 7, ""),
        ("Zeile einfügen            Strg+Z", 1, ""),
        ("Zeile löschen             Strg+Y", 7, ""),
        ("Zeile zurückholen         Strg+R", 9, ""),
        ("Testdaten bearbeiten     Strg+F7", 5, ""),
        ("Speichern und beenden         F2", 1, ""),
    ]),
    9: (" Druckeranschluss ", 2, [
        ("Netzwerkdrucker", 1, "N"),
        ("Anschluss LPT1", 14, ""),
        ("Anschluss LPT2", 14, ""),
        ("Anschluss LPT3", 14, ""),
    ]),
    18: (" Fenster ", 2, [
        ("Größe ändern", 1, ""),
        ("Zoom (ganzer Bildschirm)", 1, ""),
        ("Normale Größe", 1, ""),
        ("Verschieben", 1, ""),
        ("Schließen", 1, ""),
    ]),
    19: (" Reserve ", 2, [
        ("Stückliste", 1, ""),
    ]),
    63: (" Drucker ", 2, [
        ("Druckertest", 1, "N"),
        ("Druckertreiber anzeigen", 16, ""),
        ("Schriftarten anzeigen", 1, ""),
        ("Druckertreiber installieren", 16, ""),
    ]),
    65: (" Makros ", 2, [
        ("Tasten aufzeichnen", 1, ""),
        ("Makro speichern", 7, ""),
        ("Makro abspielen", 10, ""),
        ("Makrotasten belegen", 13, ""),
    ]),
}

PLACEHOLDER = (" Reserve ", 2, [("nicht belegt", 1, "")])


def menu_entry(text, hot, flag):
    entry = f"{text} &{hot:02d}"
    if flag:
        entry += "$" + flag
    return entry


def build_menus():
    lines = [
        "; VOQ - Menüs von OLBRIX (deutsch)",
        "; Je Menü: Titel, Optionen, Abschluss mit einer Zeile '#'.",
        "; 'Text &NN' = Kennbuchstabe an Stelle NN (ab 1), $N = nicht verfügbar,",
        "; $P = nur mit Kennwort. Vor '&' steht stets ein Leerzeichen.",
        "; Menü 0 und 1 bilden die Menüleiste, ab Menü 2 folgen die Pop-up-Menüs.",
    ]
    for m in range(0, max(MENUS) + 1):
        title, hot, options = MENUS.get(m, PLACEHOLDER)
        letters = set()
        for text, h, flag in options:
            assert 1 <= h <= len(text), (m, text)
            assert m != 7 or len(text) <= 32, (m, text)
            letter = text[h - 1].upper()
            assert letter.isascii() and letter.isalnum(), (m, text)
            assert letter not in letters, (m, text)
            letters.add(letter)
        head = f"{title}&{hot:02d}"
        assert title.endswith(" ") and title[hot - 1] != " "
        lines.append(f"; Menü {m}")
        lines.append(head)
        for i, (text, h, flag) in enumerate(options):
            entry = menu_entry(text, h, flag)
            check_entry(entry, f"Menü {m}")
            assert "#" not in entry
            lines.append(entry)
        lines.append("#")
    write_lines("MELDUNG/pdoptobx.dts", lines)


# ---------------------------------------------------------------------------
# Fehlertexte (ERRORS.DTS): Zeile n = Fehler n
# ---------------------------------------------------------------------------
# '@' trennt Anzeigezeilen. Endet die erste Zeile mit ']', ist sie die
# Überschrift. Nach '§§' folgt eine interne Notiz, die nicht angezeigt wird.

E = {
    1: "Datei nicht gefunden]@Eine benötigte Datei, z. B. die Adressmaske, fehlt oder ist"
       "@unvollständig. Bitte prüfen Sie die Installation.",
    5: "Programm nicht ausführbar]@Zu wenig freier Speicher, oder das Programm wurde"
       "@nicht gefunden bzw. mit Fehler beendet.",
    8: "Adressmaske fehlerhaft]@Die Maskendatei der Adressen ist beschädigt oder hat ein"
       "@unbekanntes Format. Der Testdruck wird abgebrochen.",
    9: "Variablenkatalog fehlt]@Die Datei FORMGEN.CNF wurde nicht gefunden."
       "@Ohne Katalog kann nicht gedruckt werden.",
    11: "Datei nicht gefunden.",
    13: "Diese Funktion ist nicht verfügbar.",
    18: "Wenig Arbeitsspeicher]@Es sind weniger als 180000 Byte Arbeitsspeicher frei."
        "@Einige Funktionen stehen eventuell nicht zur Verfügung.",
    27: "Zugriff verweigert]@Die Datei ist schreibgeschützt oder wird gerade"
        "@von einem anderen Programm benutzt.",
    28: "Druckerfehler]@Der Drucker meldet einen Fehler oder hat kein Papier."
        "@Der Druck wurde abgebrochen.",
    29: "Druckertreiber fehlt]@Die Druckerdefinition (VOQ.DFT, Zeile 48) fehlt."
        "@Bitte im Formulareditor mit Strg+F9 einen Treiber installieren.",
    39: "Voreinstellungen fehlen]@Die angegebene Voreinstellungsdatei wurde nicht gefunden."
        "@Es wird VOQ.DFT verwendet.",
    42: "Das At-Zeichen ist in Eingaben nicht erlaubt.@Es trennt die Einträge der Namensliste.",
    45: "Druckertreiber fehlerhaft]@Die Druckerdefinition ist leer oder endet vor dem"
        "@Eintrag 'Name:'.",
    67: "Das Datum passt nicht in dieses Feld (mindestens 8 Stellen nötig).",
    77: "Hilfedatei fehlt]@Die Datei COMMAND.HLP wurde nicht gefunden.",
    85: "Zahlungsbedingungen fehlen]@Die Datei der Zahlungsbedingungen (Zeile 25 der"
        "@Voreinstellungen) wurde nicht gefunden.",
    91: "Hilfe-Index fehlt]@Die Datei MELDUNG\\HELPIND.DTS wurde nicht gefunden.",
    117: "Ganzzahl]@In dieses Feld gehören nur Ziffern und ein Minuszeichen."
         "@Mit * oder ? kann ein Suchmuster eingegeben werden.",
    118: "Dezimalzahl]@Erlaubt sind Ziffern, ein Komma und ein Minus."
         "@Leertaste, dann + - * / im Ziffernblock: Rechnen mit dem Wert.",
    119: "Ja oder Nein]@Bitte geben Sie 'ja' oder 'nein' ein (oder nur j bzw. n).",
    120: "Datum oder Uhrzeit]@Bitte nur Ziffern und Punkte eingeben,"
         "@z. B. 24.12.93 oder 09.30.",
    121: "Geldbetrag]@Erlaubt sind Ziffern, ein Komma und ein Minus."
         "@Leertaste, dann + - * / im Ziffernblock: Rechnen mit dem Wert.",
    134: "Expansionsspeicher (EMS) kann nicht benutzt werden.@Programmteile werden"
         " von der Festplatte geladen.",
    135: "Erweiterungsspeicher (XMS) kann nicht benutzt werden.@Bitte starten Sie OLBRIX"
         " ohne die Option /EXT+.@Das Programm wird beendet.",
    137: "Die Mausleiste hat links neben dem Fenster keinen Platz.",
    172: "Fensterfehler]@Ein Fenster passt nicht auf den Bildschirm,"
         "@oder es sind zu viele Fenster offen."
         + MARK + "intern: Stapel (9 Ebenen) oder Lage prüfen",
    184: "Bitte geben Sie einen Dateinamen ein.",
    188: "Der Text ist voll]@Der Editor fasst höchstens 298 Zeilen.",
    195: "Der Betrag ist zu lang für dieses Feld.@Bitte ein Komma und die Nachkommastellen eingeben.",
    197: "Meldungsdatei fehlt]@MELDUNG\\FORMGEN.DTS wurde nicht gefunden."
         "@Das Programm wird beendet.",
    211: "Zu wenig Arbeitsspeicher]@Für das Formular werden mindestens 50000 Byte"
         "@freier Speicher benötigt.",
    212: "Variablenkatalog fehlt]@Die Datei FORMGEN.CNF wurde nicht gefunden.",
    214: "Die Zahl liegt außerhalb des erlaubten Bereichs."
         "@Linker Rand: 1 bis 80, Schriftart: 1 bis 29.",
    215: "Fehlerhafte Variable in der Zeile]@Jede Variable hat die Form &&NAME& - die"
         "@Anzahl der Zeichen '&' muss durch 3 teilbar sein.",
    216: "Testdaten fehlen]@Die Datei FGPRTEST.DAT wurde nicht gefunden."
         "@Bitte legen Sie die Testdaten im Arbeitsverzeichnis an.",
    217: "Testdaten unvollständig]@In FGPRTEST.DAT fehlt die Zeile mit '&' nach den"
         "@Adressangaben.",
    218: "Testdaten fehlerhaft]@Eine Adressangabe in FGPRTEST.DAT nennt hinter dem"
         "@Semikolon kein Feld der Adressmaske.",
    219: "Formulardateien haben die Endung .FGN.",
    223: "Die Datei wurde nicht gefunden.",
    224: "Das Formular ist zu lang.@Es kann höchstens 71 Zeilen haben.",
    225: "Es gibt keine gelöschte Zeile zum Zurückholen.",
    226: "Das Formular ist zu kurz.@Es hat zu wenige Zeilen für diese Funktion.",
    227: "Zwischenablage]@Die Datei CLPBOARD.DAT kann nicht gelesen oder geschrieben werden.",
    257: "Zeile zu lang]@Eine Zeile der Datei hat mehr als 129 Zeichen."
         "@Die Datei wird mit dem externen Editor geöffnet.",
    258: "Datei zu lang]@Die Datei hat mehr als 298 Zeilen."
         "@Sie wird mit dem externen Editor geöffnet.",
    259: "Keine Textdatei]@Die Datei enthält Nullbytes oder einzelne Wagenrücklauf-"
         "@zeichen. Sie wird mit dem externen Editor geöffnet.",
    285: "Fehlerhafte Variable im Formular]@Einer Variablen fehlt das abschließende '&'."
         "@Der Druck wird abgebrochen.",
    289: "Ein Meldungsfenster kann nur während einer@Aufzeichnung eingefügt werden.",
    290: "Bitte einen Dateinamen und eine Anzeigedauer@von 1000 bis 10000 ms eingeben.",
    291: "Makrodatei nicht gefunden]@Die Tastendatei zum Abspielen fehlt.",
    292: "Makrodateien haben die Endung .MAC.",
    293: "Makrodatei fehlerhaft]@Die Tastendatei enthält Zeilen, die keine Tasten sind."
         "@Sie wird nicht abgespielt.",
    312: "Summe zu groß]@Die Nettosumme liegt außerhalb des Druckbereichs."
         "@Der Druck wird abgebrochen."
         + MARK + "intern: Grenzen 10 Mio. und -1 Mio.",
    320: "Druckertreiber fehlerhaft]@Die Druckerdefinition beginnt nicht mit 'Name:'.",
    321: "Keine Druckertreiber]@Im Verzeichnis TREIBER (fehlt es: im aktuellen"
         "@Verzeichnis) gibt es keine Druckerdefinition *.PRN.",
    350: "Dieser Menüpunkt ist zur Zeit abgeschaltet.",
    351: "Das Kennwort ist falsch.",
    357: "Hilfe nicht verfügbar]@Das Hilfeprogramm QUENTIR.COM wurde nicht gefunden"
         "@oder mit Fehler beendet.",
    393: "Diskettenfehler]@Die Diskette ist schreibgeschützt,@oder es trat ein Lesefehler auf.",
    394: "Laufwerk nicht bereit]@Bitte legen Sie eine Diskette ein und schließen Sie"
         "@die Laufwerksklappe.",
    395: "Unbekanntes Speichermedium]@Die Diskette ist nicht formatiert.",
    396: "Sektor nicht gefunden]@Die Diskette ist beschädigt.",
    397: "Schreibfehler]@Die Daten konnten nicht geschrieben werden.",
    398: "Gerätefehler]@Das Laufwerk oder Gerät meldet einen Fehler.",
}

E_UNUSED = "Interner Fehler. Bitte notieren Sie die Fehlernummer."


def build_errors():
    lines = []
    for n in range(1, max(E) + 1):
        text = E.get(n, E_UNUSED)
        check_entry(text, f"Fehler {n}")
        shown = text.split(MARK)[0]
        parts = shown.split("@")
        assert len(parts) <= 20
        for p in parts:
            assert len(p) <= 66, (n, p)
        assert text and not text.startswith(";")
        lines.append(text)
    write_lines("MELDUNG/ERRORS.DTS", lines)


# ---------------------------------------------------------------------------
# Hilfetexte für das Hilfeprogramm (QUENTIR.HLP)
# ---------------------------------------------------------------------------
# "@@ <Nummer> <Titel>" beginnt einen Text; die folgenden Zeilen (höchstens
# 76 Zeichen) bis zum nächsten "@@" sind der Text. ";;" = Kommentarzeile.
# Menüoption o des Menüs m hat die Hilfenummer (m + 2) * 100 + o.

H = []


def hlp(number, title, text):
    H.append((number, title, text.strip("\n").split("\n")))


hlp(2, "Menüleiste und Menüs", """
Die Menüleiste in der obersten Zeile enthält die Menüs "System" und
"Formulare".

  ◄ ►          anderes Menü wählen
  Enter, F2    Menü öffnen bzw. Menüpunkt ausführen
  ↑ ↓          Menüpunkt wählen (Pos1 und Ende: erster/letzter Punkt)
  Buchstabe    hervorgehobenen Kennbuchstaben drücken = sofort ausführen
  Esc          Menü schließen
  Strg+F1      Hilfe zum gewählten Menüpunkt

Grau dargestellte Menüpunkte sind zur Zeit nicht verfügbar. Nach einer
Funktion kehren Sie in das Menü zurück, aus dem Sie sie gestartet haben.
Mit der Maus klicken Sie auf Menü und Menüpunkt, die rechte Taste
schließt das Menü.
""")

hlp(11, "Bedienung der Hilfe", """
Die Hilfe zeigt zu jeder Stelle des Programms einen kurzen Text.

  F1           allgemeine Hilfe zur aktuellen Stelle
  Strg+F1      Hilfe zum gewählten Menüpunkt bzw. Eingabefeld
  Alt+F1       Hilfe-Index (in Auswahllisten)

Im Hilfefenster blättern Sie mit ↑ ↓, Bild↑ und Bild↓. Esc schließt die
Hilfe, danach geht die Arbeit an derselben Stelle weiter.
Die unterste Bildschirmzeile zeigt die wichtigsten Tasten. Mit der Maus
können Sie dort auf F1, Strg+F1, Esc und Alt+X klicken.
""")

hlp(14, "Hilfe-Index", """
Der Hilfe-Index listet alle Hilfethemen alphabetisch auf.

  ↑ ↓          Thema wählen
  Bild↑ Bild↓  seitenweise blättern, Pos1 und Ende springen zum Anfang/Ende
  Buchstabe    klein eingegeben: springt zum nächsten Thema mit diesem
               Anfangsbuchstaben
  Enter        Hilfe zum Thema anzeigen
  Esc          Index schließen

Mit der Maus genügt ein Klick auf das Thema.
""")

hlp(15, "Tastenbelegung", """
Diese Tasten gelten im ganzen Programm:

  F1           Hilfe
  Strg+F1      Hilfe zum aktuellen Feld oder Menüpunkt
  Alt+X        Programm beenden (mit Rückfrage)
  Alt+M        Systeminformation
  Alt+B        Release-Datum
  Umsch+F10    Makromenü, Umsch+F1 bis Umsch+F9 spielen Makros ab
  Strg+E       Eingabe in die Zwischenablage kopieren
  Alt+E        letzten Text der Zwischenablage einfügen
  Alt+C        Zwischenablage öffnen
""")

hlp(50, "Allgemeine Hilfe", """
OLBRIX ist der Formulargenerator von VOQ. Mit ihm gestalten Sie die
Formulare, mit denen VOQ Rechnungen, Angebote, Lieferscheine und
Gutschriften druckt.

Ein Formular ist ein Text, in den Variablen eingesetzt werden, z. B.
&&RECHNR& für die Rechnungsnummer. Beim Druck ersetzt VOQ die Variablen
durch die Daten des Belegs.

Im Menü "Formulare" bearbeiten, anlegen und löschen Sie Formulare. Mit
dem Testdruck (F9 im Formulareditor) prüfen Sie ein Formular mit den
Testdaten aus FGPRTEST.DAT.

F1 zeigt Hilfe, Alt+X beendet das Programm.
""")

hlp(84, "Dateiauswahl", """
Im Feld "Dateiname" geben Sie einen Namen oder ein Suchmuster ein, z. B.
FORMULAR\\*.FGN. Enter übernimmt einen Namen sofort, bei einem Muster
springt die Auswahl in die Liste der passenden Dateien.

  Tab, Umsch+Tab   zwischen Name, Liste und Schaltflächen wechseln
  Alt+D  Name      Alt+S  Liste      Alt+O  OK
  Alt+I  Hilfe     Alt+A  Abbruch    Alt+L  zuletzt benutzte Namen
  Buchstabe        klein eingegeben: Sprung in der Liste

Die Schaltfläche H neben dem Namen zeigt die zuletzt benutzten Namen.
""")

hlp(90, "Auswahlliste", """
Wählen Sie mit ↑ ↓, Bild↑ und Bild↓ einen Eintrag und übernehmen Sie
ihn mit Enter. Esc bricht ab. Ein klein eingegebener Buchstabe springt
zum nächsten Eintrag mit diesem Anfangsbuchstaben. F2 verlässt die
Liste ohne Auswahl.
""")

hlp(98, "Formularzeilen bearbeiten", """
Die markierte Zeile wird direkt im Formular bearbeitet. Oben im Rahmen
steht dabei "Zeile bearbeiten".

  ↑, Umsch+Tab   vorherige Zeile bearbeiten
  ↓, Tab         nächste Zeile bearbeiten (am Fensterrand rollt das
                 Formular weiter)
  ◄ ►            Cursor bewegen, das Formular rollt mit
  Pos1, Ende     Anfang bzw. Ende der Zeile
  Einfg          zwischen Einfügen und Überschreiben umschalten
  Strg+Y         Zeile leeren
  Alt+R          alten Text der Zeile zurückholen
  Enter          Zeile prüfen und Bearbeitung beenden
  Esc            Änderung der aktuellen Zeile verwerfen und beenden

Variablen können Sie direkt als &&NAME& eintippen. Beim Prüfen mit
Enter muss die Zahl der Zeichen '&' in der Zeile durch 3 teilbar sein,
sonst bleibt der Cursor in der Zeile. Zeilen, die Sie mit ↑ oder ↓
verlassen, werden nicht geprüft.
Eine Zeile darf höchstens 149 Zeichen lang sein.
""")

hlp(105, "Fragefenster", """
Das Fragefenster bestätigt wichtige Aktionen. Wählen Sie eine der drei
Schaltflächen:

  N, J, A      Nein, Ja, Abbruch (beim Druck: D Drucken, Z Zeigen)
  ◄ ►          Schaltfläche wechseln, Enter wählt sie
  Esc          wie Abbruch

Mit der Maus klicken Sie auf die Schaltfläche, die rechte Maustaste
bricht ab.
""")

hlp(200, "Programminformation", """
Zeigt den Namen und die Versionsnummer von OLBRIX. Eine beliebige Taste
schließt das Fenster.
""")

hlp(201, "Kommandointerpreter", """
Startet den Kommandointerpreter (Zeile 3 der Voreinstellungen). OLBRIX
wird dabei aus dem Arbeitsspeicher ausgelagert, so dass andere Programme
fast den ganzen Speicher nutzen können.

Mit dem Befehl EXIT kehren Sie zu OLBRIX zurück. Laufwerk und
Verzeichnis werden danach wiederhergestellt. Während der Kommando-
interpreter läuft, steht die Datei ACTIVE.TMP im Arbeitsverzeichnis.
""")

hlp(202, "Programm beenden", """
Beendet OLBRIX sofort, ohne Rückfrage. Mit Alt+X beenden Sie das Programm
von überall aus; dabei fragt OLBRIX vorher nach. Halten der Formulareditor
oder der Texteditor ungesicherte Änderungen, fragt OLBRIX zuerst, ob sie
gesichert werden sollen.
""")

hlp(207, "Ungesicherte Änderungen", """
Sie haben Alt+X gedrückt, während der Formulareditor oder der Texteditor
Änderungen hält, die noch nicht in der Datei stehen.

  Ja           Änderungen sichern (wie F2) und das Programm beenden
  Nein         Programm beenden, die Änderungen gehen verloren
  Abbruch/Esc  zurück in den Editor, nichts wird gesichert

Kann die Datei nicht geschrieben werden, bleibt der Editor mit allen
Änderungen offen und die Fehlermeldung wird angezeigt. Ist auch der
Texteditor für die Testdaten aus dem Formulareditor offen, wird für
beide gefragt, zuerst für die Testdaten.
""")

hlp(203, "Systeminformation", """
Zeigt den freien Arbeitsspeicher, den Platz auf dem aktuellen Laufwerk,
die Auslagerung von Programmteilen (EMS/XMS), die Versionsnummer, das
Release-Datum und den installierten Druckertreiber.
Das Fenster erreichen Sie überall mit Alt+M. Eine Taste schließt es.
""")

hlp(204, "Zwischenablage", """
Zeigt die Texte der Zwischenablage (Datei CLPBOARD.DAT). Die Ablage
behält bis zu 49 Zeilen, auch über das Programmende hinaus.

In jedem Eingabefeld gilt:
  Strg+E       Feldinhalt in die Zwischenablage kopieren
  Alt+E        zuletzt abgelegten Text einfügen
  Alt+C        Liste der Zwischenablage öffnen und einen Text wählen
""")

hlp(205, "Voreinstellungen", """
Die Voreinstellungen von VOQ sind durch ein Kennwort geschützt. Nach der
Eingabe des richtigen Kennworts wird die Funktion gestartet. In dieser
Version von OLBRIX ändern Sie die Voreinstellungen mit dem Einrichtungs-
programm von VOQ.
""")

hlp(206, "Datensicherung", """
Die Datensicherung ist in OLBRIX nicht verfügbar. Bitte sichern Sie Ihre
Formulare (Verzeichnis FORMULAR) mit dem Sicherungsprogramm von VOQ.
""")

hlp(292, "Formulardateien", """
Formulare stehen im Verzeichnis FORMULAR und haben die Endung .FGN,
z. B. FORMULAR\\RECHNUNG.FGN. Geben Sie den Namen immer mit der Endung an.
""")

hlp(300, "Formular bearbeiten", """
Wählen Sie ein Formular aus dem Verzeichnis FORMULAR. Es wird im
Formulareditor geöffnet. Dort setzen Sie Variablen ein, bearbeiten die
Zeilen und drucken das Formular zur Probe.

Ein Formularname kann auch beim Start angegeben werden:
  OLBRIX FORMULAR\\RECHNUNG.FGN
""")

hlp(301, "Formular anlegen", """
Geben Sie den Namen des neuen Formulars mit der Endung .FGN ein, z. B.
FORMULAR\\NEU.FGN. Gibt es das Formular schon, werden Sie gefragt, ob es
überschrieben werden soll - die alte Datei wird dann sofort gelöscht.

Das neue Formular hat 60 leere Zeilen. Es wird erst mit F2 im
Formulareditor gespeichert.
""")

hlp(302, "Formular löschen", """
Wählen Sie das Formular, das gelöscht werden soll, und bestätigen Sie
die Rückfrage. Ein gelöschtes Formular kann nicht wiederhergestellt
werden.
""")

hlp(303, "Testdaten bearbeiten", """
Öffnet die Testdaten FGPRTEST.DAT im eingebauten Texteditor. Mit diesen
Daten füllt der Testdruck (F9 im Formulareditor) das Formular.
Der Aufbau der Datei wird in der Hilfe des Editors (F1) beschrieben.
""")

hlp(305, "Aufbau der Testdaten", """
Die Datei FGPRTEST.DAT enthält, jeweils in einer eigenen Zeile:
  1. Bezug           2. Belegdatum (TT.MM.JJ)   3. Belegnummer
  4. MwSt-Satz in %  5. Zuschlag                6. Rabatt in %
  7. Belegtext       8. (nicht benutzt)
Dann die Adresse, je Zeile ein Wert, ein Semikolon und der Feldname der
Adressmaske, z. B.    Müller    mit Feldname NAME dahinter.
Eine Zeile, die mit & beginnt, beendet die Adresse. Danach folgen die
Positionen: Nummer,Text,Menge,Einzelpreis,Gesamtpreis
z. B.    1,Beratung,2.5,80,200
Beträge mit Dezimalpunkt. Text nach einem Semikolon ist Kommentar.
""")

hlp(472, "Fenster verschieben und Größe ändern", """
Mit den Pfeiltasten verschieben Sie das Fenster bzw. ändern seine Größe.
Enter übernimmt die neue Lage, Esc stellt die alte wieder her.

Mit der Maus ziehen Sie das Fenster an der oberen Rahmenzeile an eine
neue Stelle; die Größe ändern Sie an der rechten unteren Ecke.
""")

hlp(473, "Zuletzt verwendete Namen", """
Die Liste zeigt die zuletzt benutzten Dateinamen. Wählen Sie einen Namen
mit ↑ ↓ und übernehmen Sie ihn mit Enter. Esc schließt die Liste.
""")

hlp(477, "Fehlermeldungen", """
Das Fehlerfenster erklärt, was nicht geklappt hat. Die Nummer rechts
oben hilft bei Rückfragen.

  Enter, O     Fenster schließen
  H, F1        Hilfe zum Fehler (falls angeboten)
  Tab          zwischen OK und Hilfe wechseln
  F8           Bildschirm hinter dem Fenster ansehen
  Pfeiltasten  Fenster verschieben
""")

hlp(900, "Variablenfarben umschalten", """
Schaltet die farbige Hervorhebung aller Variablen im Formular ein oder
aus (Taste F5).
""")

hlp(901, "Variable anzeigen", """
Zeigt Name und Bedeutung der gewählten Variablen aus dem Variablen-
katalog FORMGEN.CNF (Taste F3).
""")

hlp(902, "Variable einfügen", """
Fügt eine Variable in das Formular ein (Taste F4). Geben Sie den Namen
oder ein Suchmuster mit * ein und setzen Sie die Variable mit den
Pfeiltasten an die gewünschte Stelle.
""")

hlp(903, "Variable löschen", """
Löscht die gewählte Variable nach einer Rückfrage (Taste F8). An ihrer
Stelle bleiben Leerzeichen stehen.
""")

hlp(904, "Testdruck", """
Druckt das Formular mit den Testdaten aus FGPRTEST.DAT (Taste F9).
Auch ungesicherte Änderungen werden gedruckt. Danach wählen Sie, ob der
Ausdruck am Bildschirm gezeigt oder auf den Drucker ausgegeben wird.
""")

hlp(905, "Zeile bearbeiten", """
Bearbeitet die markierte Formularzeile (Taste F7). Mit ↑ ↓ wechseln Sie
die Zeile, Enter beendet die Bearbeitung.
""")

hlp(906, "Zeile einfügen", """
Fügt vor der markierten Zeile eine Leerzeile ein (Strg+Z). Ein Formular
kann höchstens 71 Zeilen haben.
""")

hlp(907, "Zeile löschen", """
Löscht die markierte Zeile (Strg+Y). Strg+R holt sie wieder zurück.
Ein Formular hat mindestens 39 Zeilen.
""")

hlp(908, "Zeile zurückholen", """
Fügt die zuletzt gelöschte Zeile vor der markierten Zeile wieder ein
(Strg+R). Das geht auch in einem anderen Formular.
""")

hlp(909, "Testdaten bearbeiten", """
Öffnet die Testdaten FGPRTEST.DAT im Texteditor (Strg+F7). F2 speichert
die Änderungen, Esc verwirft sie.
""")

hlp(910, "Speichern und beenden", """
Speichert das Formular unter seinem Namen und schließt den
Formulareditor (Taste F2).
""")

hlp(999, "Zahleneingabe", """
Geben Sie eine Zahl ein und bestätigen Sie mit Enter. Esc bricht ab.
Mit Einfg wechseln Sie zwischen Einfügen und Überschreiben, Strg+Y
leert das Feld.
""")

hlp(1100, "Netzwerkdrucker", """
Die Ausgabe auf einen Netzwerkdrucker ist in dieser Version nicht
verfügbar. Wählen Sie einen der Anschlüsse LPT1 bis LPT3.
""")

hlp(1101, "Anschluss LPT1", """
Druckt auf den Drucker an der ersten parallelen Schnittstelle. Während
des Drucks bricht Esc ab.
""")

hlp(1102, "Anschluss LPT2", """
Druckt auf den Drucker an der zweiten parallelen Schnittstelle. Während
des Drucks bricht Esc ab.
""")

hlp(1103, "Anschluss LPT3", """
Druckt auf den Drucker an der dritten parallelen Schnittstelle. Während
des Drucks bricht Esc ab.
""")

hlp(2000, "Fenstergröße ändern", """
Ändert die Größe des Editorfensters mit den Pfeiltasten. Enter übernimmt
die neue Größe, Esc stellt die alte wieder her.
""")

hlp(2001, "Zoom", """
Vergrößert das Editorfenster auf den ganzen Bildschirm (auch mit F5).
""")

hlp(2002, "Normale Größe", """
Stellt die ursprüngliche Größe des Editorfensters wieder her (auch mit
F5, wenn das Fenster vergrößert ist).
""")

hlp(2003, "Fenster verschieben", """
Verschiebt das Editorfenster mit den Pfeiltasten. Enter übernimmt die
neue Lage, Esc stellt die alte wieder her.
""")

hlp(2004, "Fenster schließen", """
Schließt den Editor. Nicht gespeicherte Änderungen gehen verloren;
speichern Sie vorher mit F2.
""")

hlp(4550, "Adressmaske fehlt", """
Für den Testdruck wird die Adressmaske benötigt. Ihr Name steht in
Zeile 57 der Voreinstellungen (VOQ.DFT), z. B. ADRESSEN.MSK.
Prüfen Sie, ob die Datei im Arbeitsverzeichnis vorhanden ist.
""")

hlp(4556, "Adressmaske fehlerhaft", """
Die Maskendatei der Adressen ist beschädigt oder wurde von einer anderen
Version von VOQ geschrieben. Lassen Sie die Maske von VOQ neu erzeugen
oder spielen Sie eine Sicherung ein.
""")

hlp(4557, "Variablenkatalog fehlt", """
Die Datei FORMGEN.CNF enthält die Variablen, die ein Formular enthalten
kann. Sie gehört in das Arbeitsverzeichnis von VOQ. Ohne diese Datei
kann kein Formular gedruckt oder bearbeitet werden.
""")

hlp(4563, "Wenig Arbeitsspeicher", """
OLBRIX braucht nach dem Start mindestens 180000 Byte freien
Arbeitsspeicher. Entfernen Sie nicht benötigte speicherresidente
Programme oder laden Sie Treiber in den oberen Speicher.
""")

hlp(4750, "Datei der Installation fehlt", """
Eine Datei der Installation wurde nicht gefunden, z. B. die Zahlungs-
bedingungen (Zeile 25 der Voreinstellungen) oder der Hilfe-Index
MELDUNG\\HELPIND.DTS. Bitte prüfen Sie die Installation von VOQ.
""")

hlp(5200, "Variable einfügen", """
Geben Sie den Namen der Variablen ein, z. B. RECHNR, und bestätigen Sie
mit Enter. Esc bricht ab.

Mit einem Stern erhalten Sie eine Auswahlliste aus dem Variablenkatalog
FORMGEN.CNF: ADR* zeigt alle Variablen, die mit ADR beginnen, * zeigt
alle. Wählen Sie mit ↑ ↓ und übernehmen Sie mit Enter.

Ein Name ohne Stern wird so eingefügt, wie Sie ihn eingeben (in
Großbuchstaben), auch wenn er nicht im Katalog steht.

Bei RAND (linker Rand, 1 bis 80) und FONT (Schriftart, 1 bis 29) fragt
das Programm zusätzlich nach der Nummer, z. B. wird RAND mit 5 zu
&&RAND 05&.
""")

hlp(5201, "Variable platzieren", """
Die Variable blinkt an ihrer neuen Stelle.

  ↑ ↓ ◄ ►      Variable innerhalb des Fensters bewegen
  Enter        Variable an dieser Stelle absetzen
  Esc          abbrechen, das Formular bleibt unverändert

Steht an der Stelle oder direkt davor oder dahinter schon Text, werden
Sie vor dem Absetzen gefragt. Beim Verschieben (F6) zeigt ein Muster
die alte Stelle der Variablen; sie wird erst beim Absetzen gelöscht.
Ist die Zeile kürzer, wird sie mit Leerzeichen verlängert.
""")

hlp(5202, "Formulareditor", """
Der Formulareditor zeigt das Formular in einem Fenster. Die Zeilenmarke
► am linken Rand zeigt auf die Zeile für die Zeilenfunktionen, die
gewählte Variable ist farbig hervorgehoben.

  Tab, Umsch+Tab   nächste bzw. vorherige Variable wählen
  ↑ ↓ ◄ ►          Formular um eine Zeile bzw. Spalte verschieben
  Bild↑ Bild↓      seitenweise blättern
  Pos1             Formularanfang und erste Variable
  Ende             letzte Formularzeile
  Umsch+↑ ↓        Zeilenmarke bewegen

  F1  Hilfe                        F2  speichern und beenden
  F3  Bedeutung der Variablen      F4  Variable einfügen
  F5  Variablenfarben an/aus       F6  Variable verschieben
  F7  Zeilen bearbeiten            F8  Variable löschen
  F9  Testdruck                    F10 Menü der Funktionen
  Strg+Z  Leerzeile einfügen       Strg+Y  markierte Zeile löschen
  Strg+R  gelöschte Zeile zurückholen (auch Alt+R)
  Strg+F7 Testdaten bearbeiten     Strg+F9 Druckertreiber
  Esc     beenden ohne Speichern (mit Rückfrage)

Ein Formular hat mindestens 39 und höchstens 71 Zeilen.

Mit der Maus: Die Leiste am linken Bildschirmrand enthält die Tasten
F1 bis F10 und ESC zum Anklicken. Ein Klick auf eine Variable wählt sie
und zeigt ihre Bedeutung, ein Klick auf die Zeilenmarke bearbeitet die
Zeile. [■] links oben öffnet das Menü der Funktionen. Mit den Pfeilen
der Rollbalken rechts und unten verschieben Sie das Formular; die Marke
im Rollbalken können Sie mit gedrückter Maustaste ziehen. Die rechte
Maustaste wirkt wie Esc.
""")

hlp(5300, "Zwischenablage", """
Wählen Sie einen Text der Zwischenablage und übernehmen Sie ihn mit
Enter. Strg+E bearbeitet die gewählte Zeile, F2 übernimmt einen leeren
Text. Esc schließt die Liste ohne Änderung.
""")

hlp(6500, "Druckertest", """
Der Druckertest ist in dieser Version nicht verfügbar. Drucken Sie
stattdessen ein Formular mit dem Testdruck (F9).
""")

hlp(6501, "Druckertreiber anzeigen", """
Zeigt Namen, Version, Zeichenumsetzung und Modelle des installierten
Druckertreibers (Zeile 48 der Voreinstellungen).
""")

hlp(6502, "Schriftarten anzeigen", """
Zeigt die Schriftarten des installierten Druckertreibers. Die Nummer
einer Schriftart setzen Sie im Formular mit der Variablen FONT ein.
Passen nicht alle Schriftarten in das Fenster, zeigt eine Taste die
zweite Seite.
""")

hlp(6503, "Druckertreiber installieren", """
Zeigt alle Drucker der Treiber im Verzeichnis TREIBER. Wählen Sie Ihren
Drucker und bestätigen Sie die Rückfrage. Der Treiber gilt danach für
alle Programme von VOQ.

In den Voreinstellungen (VOQ.DFT) wird nur Zeile 48 durch den Namen
der Treiberdatei ersetzt, alle anderen Zeilen bleiben unverändert.
Kann die Datei nicht geschrieben werden, bleibt sie, wie sie war.
""")

hlp(6700, "Tasten aufzeichnen", """
Startet die Aufzeichnung der Tastatur in die Datei RECORD.KEY. Rechts in
der Menüleiste erscheint die Anzeige MAKRO. Strg+F5 fügt während der
Aufzeichnung ein Meldungsfenster ein.
""")

hlp(6701, "Makro speichern", """
Beendet die Aufzeichnung und speichert sie unter einem Namen mit der
Endung .MAC.
""")

hlp(6702, "Makro abspielen", """
Spielt ein gespeichertes Makro ab. Während der Wiedergabe macht + sie
schneller, - langsamer, Esc beendet sie.
""")

hlp(6703, "Makrotasten belegen", """
Ordnet den Tasten Umsch+F1 bis Umsch+F9 je ein Makro zu. Die Namen
werden in MAKROS.DAT gespeichert.
""")

hlp(7000, "Texteditor", """
  Einfg        Einfügen/Überschreiben     Alt+W  Zeilenumbruch an/aus
  Strg+Y       Zeile löschen              Strg+Q Y  bis Zeilenende löschen
  Strg+Pos1    Textanfang                 Strg+Ende  Textende
  Strg+K R     Datei laden                Strg+K W   Text in Datei sichern
  Alt+C        Zwischenablage             Alt+Y  ganzen Text löschen
  F2           speichern und beenden      Esc    beenden ohne Speichern
  F5           Zoom                       F10    Fenstermenü
Eine Zeile hat höchstens 130 Zeichen, der Text höchstens 298 Zeilen.
""")


def build_help():
    lines = [
        ";; QUENTIR - Hilfetexte für OLBRIX (deutsch)",
        ";; '@@ Nummer Titel' beginnt einen Text, die Zeilen bis zum nächsten",
        ";; '@@' gehören dazu. Zeilen mit ';;' am Anfang sind Kommentare.",
        ";; Menüpunkt o des Menüs m hat die Nummer (m + 2) * 100 + o.",
    ]
    seen = set()
    for number, title, text in sorted(H):
        assert number not in seen, number
        seen.add(number)
        lines.append("")
        lines.append(f"@@ {number} {title}")
        while text and text[-1] == "":
            text.pop()
        for line in text:
            assert len(line) <= 76, (number, line)
            assert not line.startswith("@@") and not line.startswith(";;")
            lines.append(line.rstrip())
    write_lines("MELDUNG/QUENTIR.HLP", lines)


# ---------------------------------------------------------------------------
# Hilfe-Index (HELPIND.DTS)
# ---------------------------------------------------------------------------

INDEX = [
    ("Adressmaske", 4550),
    ("Allgemeine Hilfe", 50),
    ("Bedienung der Hilfe", 11),
    ("Dateiauswahl", 84),
    ("Druckertreiber installieren", 6503),
    ("Fehlermeldungen", 477),
    ("Fenster verschieben", 472),
    ("Formular anlegen", 301),
    ("Formular bearbeiten", 300),
    ("Formular löschen", 302),
    ("Formulardateien", 292),
    ("Formulareditor", 5202),
    ("Fragefenster", 105),
    ("Hilfe-Index", 14),
    ("Kommandointerpreter", 201),
    ("Makros abspielen", 6702),
    ("Makros aufzeichnen", 6700),
    ("Mausleiste im Formulareditor", 5202),
    ("Menüleiste", 2),
    ("Programm beenden", 202),
    ("Systeminformation", 203),
    ("Tastenbelegung", 15),
    ("Testdaten: Aufbau", 305),
    ("Testdruck", 904),
    ("Texteditor", 7000),
    ("Ungesicherte Änderungen", 207),
    ("Variable einfügen", 5200),
    ("Variable platzieren", 5201),
    ("Variablenkatalog", 4557),
    ("Zahlungsbedingungen", 4750),
    ("Zeilen bearbeiten", 98),
    ("Zwischenablage", 204),
]


def build_index():
    keys = [enc(t.upper()) for t, _ in INDEX]
    assert keys == sorted(keys), "Hilfe-Index nicht sortiert"
    numbers = {n for n, _, _ in H}
    lines = [str(len(INDEX))]
    for title, number in INDEX:
        assert number in numbers, number
        assert len(title) <= 40
        lines.append(title.ljust(40) + str(number))
    write_lines("MELDUNG/HELPIND.DTS", lines)


# ---------------------------------------------------------------------------
# Hilfe zur Befehlszeile (COMMAND.HLP)
# ---------------------------------------------------------------------------
# Das Programm zeigt vorher selbst die Titelzeile und die Zeile zu xxx.FGN.
# Ein Eintrag mit dem Wort "page" beendet eine Bildschirmseite (er wird
# nicht angezeigt).

COMMAND_HELP = [
    "xxx.DFT       -    andere Voreinstellungsdatei statt VOQ.DFT lesen",
    "/MONO         -    Darstellung ohne Farben (Monochrom-Bildschirm)",
    "/RECORD       -    Tastatureingaben in die Datei RECORD.KEY aufzeichnen",
    "/PLAY         -    aufgezeichnete Tastatureingaben wieder abspielen",
    "/SLOW:n       -    n Millisekunden Pause zwischen abgespielten Tasten",
    "/PLAYFILE:xxx -    Tasten aus der Datei xxx abspielen (zusammen mit /PLAY)",
    "/CALC-        -    Rechentasten + - * / des Ziffernblocks abschalten",
    "/CURSOR:n     -    Form des Cursors: 1 bis 13, 0 = normaler Cursor",
    "/EMS+  /EMS-  -    Programmteile im Expansionsspeicher (EMS) halten - ja/nein",
    "/EXT+  /EXT-  -    Programmteile im Erweiterungsspeicher (XMS) halten - ja/nein",
    "/PRINT:datei  -    Probedruck des Formulars xxx.FGN ohne Bildschirm in die",
    "                   Datei schreiben (der Name bleibt, wie er angegeben ist)",
    "/?  /HILFE    -    diese Übersicht anzeigen",
    "--help        -    alle Optionen ohne Seitenwechsel ausgeben",
    "--version     -    die Versionsnummer ausgeben",
    "",
    "Groß- und Kleinschreibung der Optionen ist beliebig.",
    "",
    "Weiter mit einer beliebigen Taste ...",
    "page",
    "Beispiele:",
    "",
] + [
    ("  OLBRIX " + call).ljust(35) + what for call, what in [
        ("FORMULAR\\RECHNUNG.FGN", "Formular RECHNUNG sofort bearbeiten"),
        ("FILIALE.DFT /MONO", "Voreinstellungen FILIALE.DFT, ohne Farben"),
        ("/RECORD", "Tastatureingaben aufzeichnen"),
        ("/PLAY /SLOW:200", "RECORD.KEY langsam abspielen"),
        ("/PLAY /PLAYFILE:DEMO.KEY", "die Datei DEMO.KEY abspielen"),
    ]
] + [
    "",
    "Während des Abspielens macht + die Wiedergabe schneller, - langsamer,",
    "Esc beendet sie. Beim Aufzeichnen und Abspielen steht rechts oben MAKRO.",
]


def build_command_help():
    lines = [
        "; OLBRIX - Hilfe zur Befehlszeile (Aufruf mit /? oder /HILFE)",
        "; Ein Eintrag mit dem Wort 'page' beendet eine Bildschirmseite.",
    ]
    for entry in COMMAND_HELP:
        check_entry(entry, "COMMAND.HLP")
        assert len(entry) <= 79
        assert entry == "page" or "page" not in entry
        lines.append(entry)
    write_lines("COMMAND.HLP", lines)


# ---------------------------------------------------------------------------
# Voreinstellungen (VOQ.DFT), genau 59 Zeilen
# ---------------------------------------------------------------------------

def system_line():
    values = [0] * 100
    for pos in (10, 11, 12, 13, 17):  # Listen sortieren, Maus, Hintergrund, Farbe, Signalton
        values[pos] = 1
    # 20 (Fehlerfenster mit Zeitablauf), 21, 30 und 31 bleiben 0
    return ",".join(str(v) for v in values)


def build_defaults():
    d = {
        1: "EDIT.COM",
        2: "VOQ Demo-Installation",
        3: "C:COMMAND.COM",
        4: "C:\\VOQ\\DATEN",
        5: "C:\\VOQ\\TEXTE",
        6: "C:\\VOQ\\LISTEN",
        7: "C:\\VOQ\\SICHER",
        8: "A:",
        9: "DM",
        10: "5,67,196,0,0,1",
        11: "0",
        12: "0",
        13: system_line(),
        14: "112",
        25: "ZAHLBED.DAT",
        48: "TREIBER\\EPSON24.PRN",
        57: "ADRESSEN.MSK",
        58: "Musterfirma GmbH",
        59: "Demo",
    }
    limits = {1: 79, 2: 79, 3: 79, 10: 19, 11: 19, 12: 19, 13: 254, 14: 19, 57: 14, 58: 28, 59: 28}
    for n in range(4, 10):
        limits[n] = 79
    for n in range(15, 57):
        limits[n] = 130
    lines = []
    for n in range(1, 60):
        text = d.get(n, "0")
        if n in range(15, 57) and n not in d:
            text = f"Einstellung {n}"
        if n != 13:  # die Systemzeile hat 100 Zahlen und ist zwangsläufig länger
            check_entry(text, f"VOQ.DFT Zeile {n}")
        assert ";" not in text
        # Reserve für das Zeilenende, damit keine Zeile in die nächste übergeht
        assert len(text) + 2 <= limits[n], (n, text)
        assert "frei" not in text.lower()
        lines.append(text)
    assert len(lines) == 59
    write_lines("VOQ.DFT", lines)


def main():
    build_messages()
    build_formgen()
    build_titles()
    build_menus()
    build_errors()
    build_help()
    build_index()
    build_command_help()
    build_defaults()


if __name__ == "__main__":
    main()
