// A stand-in program file: the tests read the version note linked into it.
int main()
{
    return 0;
}
