/*
 * Holds one constant table of messages for each language and picks one by the command tail's
 * switches. The caller gets a reference to a static table, so it stays valid for the whole run and
 * nothing is copied.
 */
#include "outside/walk/messages.h"

namespace {

// The strings fill the fields by position, so a new field needs its text at the same place in all
// three tables; one left out at the end would be a null pointer.
const ProgramMessages kEnglish = {
    "Scan started",         "Scanning",          "memory",
    "files",                "Files scanned:",    "Viruses found:",
    "Files not readable:",  "Time:",             "No viruses were found.",
    "Viruses were found: see the lines above.",
    "Files not scanned completely:",
    "The scan was incomplete: not every file was scanned.",
    "of",                   "left", "Files excluded:"};

// The messages are in the PC character set, as the reports are: 0x82 is
// "é", 0x8A "è", 0xA0 "á", 0xA1 "í", 0xA2 "ó".
const ProgramMessages kFrench = {
    "Analyse commenc\x82" "e",      "Analyse de",               "la m\x82moire",
    "fichiers",                      "Fichiers analys\x82s:",   "Virus trouv\x82s:",
    "Fichiers illisibles:",          "Dur\x82" "e:",            "Aucun virus n'a \x82t\x82 trouv\x82.",
    "Des virus ont \x82t\x82 trouv\x82s: voir ci-dessus.",
    "Fichiers analys\x82s en partie:",
    "Analyse incompl\x8Ate: des fichiers n'ont pas \x82t\x82 analys\x82s.",
    "sur",                           "restant", "Fichiers exclus:"};

// No escape here is followed by a hex digit, so none needs the split literal seen in French, where
// "\x82" "e" keeps the "e" out of the escape.
const ProgramMessages kSpanish = {
    "An\xA0lisis iniciado",         "Analizando",               "la memoria",
    "archivos",                      "Archivos analizados:",     "Virus encontrados:",
    "Archivos ilegibles:",           "Tiempo:",                  "No se encontraron virus.",
    "Se encontraron virus: vea las l\xA1neas de arriba.",
    "Archivos analizados en parte:",
    "El an\xA0lisis qued\xA2 incompleto: no se analizaron todos los archivos.",
    "de",                            "restante", "Archivos excluidos:"};

}  // namespace

// /FR is tested first and wins when both switches are given.
const ProgramMessages& MessagesFor(const CommandTail& tail) {
  if (HasSwitch(tail, "FR")) return kFrench;
  if (HasSwitch(tail, "SP")) return kSpanish;
  return kEnglish;
}
