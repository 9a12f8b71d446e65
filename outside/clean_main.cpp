// Placeholder until the program is written.
int main() { return 2; }
