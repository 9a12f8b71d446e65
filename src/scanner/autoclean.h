// AutoClean: the remover run once for every virus the scanner reported.
#pragma once

void RunAutoClean();
