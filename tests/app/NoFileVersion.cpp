// Exists only to carry NoFileVersion.rc.
int main() {
    return 0;
}
