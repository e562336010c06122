from derive_dictionary.derive import main

main()
