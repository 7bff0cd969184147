/* Stands in for the screen codec's installer, which this platform has no
 * counterpart of: the codec is built into our media layer, so there is
 * nothing to install and the package's "/QUIET" run succeeds. */
int main(void)
{
    return 0;
}
