from make_sound_bank.make_sound_bank import main

main()
