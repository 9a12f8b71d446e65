/*
 * Holds the program's texts in three languages and picks one set by the command line's switches.
 */
#include "outside/messages.h"

namespace {

// The texts are matched to the fields of ProgramMessages by position, so each language must list
// them in the same order.
const ProgramMessages kEnglish = {
    "Scan started",         "Scanning",          "memory",
    "files",                "Files scanned:",    "Viruses found:",
    "Files not readable:",  "Time:",             "No viruses were found.",
    "Viruses were found: see the lines above."};

const ProgramMessages kFrench = {
    "Analyse commencee",     "Analyse de",          "la memoire",
    "fichiers",              "Fichiers analyses:",  "Virus trouves:",
    "Fichiers illisibles:",  "Duree:",              "Aucun virus n'a ete trouve.",
    "Des virus ont ete trouves: voir ci-dessus."};

const ProgramMessages kSpanish = {
    "Analisis iniciado",      "Analizando",             "la memoria",
    "archivos",               "Archivos analizados:",   "Virus encontrados:",
    "Archivos ilegibles:",    "Tiempo:",                "No se encontraron virus.",
    "Se encontraron virus: vea las lineas de arriba."};

}  // namespace

// "FR" is tested first, so it wins when both switches are given. The tables last as long as the
// program, so the reference stays valid.
const ProgramMessages& MessagesFor(const CommandTail& tail) {
  if (HasSwitch(tail, "FR")) return kFrench;
  if (HasSwitch(tail, "SP")) return kSpanish;
  return kEnglish;
}
