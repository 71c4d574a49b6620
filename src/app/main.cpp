// Program entry (placeholder until the window exists).
int main() { return 0; }
