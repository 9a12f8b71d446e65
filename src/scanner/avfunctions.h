// The validation-code functions of the scanner.
#pragma once

void AddAvCodes();
void RemoveAvCodes();
void SearchWithoutRdAv();
void AddRdAvCodes();
void RemoveRdAvCodes();
